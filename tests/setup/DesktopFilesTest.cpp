// The desktop's files: the autostart entry, the converter's desktop entry,
// the MIME package and the default applications, written by the
// installation and taken away by the removal.
#include <gtest/gtest.h>

#include "SetupFixture.h"
#include "setup/DesktopEntries.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

// Another program is the default for PDF and PostScript, and an added association already names
// tolvane.desktop, so the tests can tell which lines Setup touches.
const std::string kForeignList =
    "[Default Applications]\n"
    "application/pdf=org.gnome.Evince.desktop;\n"
    "application/postscript=org.gnome.Evince.desktop;\n"
    "\n"
    "[Added Associations]\n"
    "application/postscript=org.gnome.Evince.desktop;tolvane.desktop;\n";

}  // namespace

TEST(DesktopFiles, InstallationWritesTheEntriesAndMakesTolvaneTheDefault) {
  SetupFixture f;
  f.dir.write("home/.config/mimeapps.list", kForeignList);
  f.start("setup");
  const DesktopPaths d = desktopPathsFor(f.folders);
  auto autostart = f.files.readAll(d.autostart);
  ASSERT_TRUE(autostart);
  // The autostart Exec must read back to the installed assistant's path, not to the one in dist.
  EXPECT_EQ(desktopExecProgram(*desktopEntryValue(*autostart, "Exec")), f.install("TolvaneA"));
  auto app = f.files.readAll(d.application);
  ASSERT_TRUE(app);
  const std::string exec = *desktopEntryValue(*app, "Exec");
  EXPECT_EQ(desktopExecProgram(exec), f.install("Tolvane"));
  // The converter's entry takes the file as %f, and its MimeType names both types handled.
  EXPECT_TRUE(exec.ends_with(" %f")) << exec;
  EXPECT_EQ(desktopEntryValue(*app, "MimeType"), "application/postscript;application/x-tolvane-prn;");
  auto package = f.files.readAll(d.mimePackage);
  ASSERT_TRUE(package);
  EXPECT_NE(package->find("<glob pattern=\"*.prn\"/>"), std::string::npos);
  // Both of our defaults now head the group and the old PostScript default is gone. The PDF line,
  // the blank line and [Added Associations] are kept unchanged.
  EXPECT_EQ(f.dir.read("home/.config/mimeapps.list"),
            "[Default Applications]\n"
            "application/postscript=tolvane.desktop;\n"
            "application/x-tolvane-prn=tolvane.desktop;\n"
            "application/pdf=org.gnome.Evince.desktop;\n"
            "\n"
            "[Added Associations]\n"
            "application/postscript=org.gnome.Evince.desktop;tolvane.desktop;\n");
}

TEST(DesktopFiles, TheMimeDatabaseIsRebuiltWithinABoundWhereTheToolIsThere) {
  struct Case {
    int runsForChecks;
    bool stopped;
  };
  // One fake tool ends after 3 checks and is not stopped. One that would run for 1000000 checks is
  // stopped. Either way the tool is started once, on the MIME folder below data, ends with Setup,
  // and the virtual clock sleeps at most 10000 in all.
  for (Case c : {Case{3, false}, Case{1000000, true}}) {
    SetupFixture f;
    f.processes.addProgram("update-mime-database", "/usr/bin/update-mime-database");
    f.processes.setBehaviour({true, c.runsForChecks, 0, nullptr});
    f.start("setup");
    ASSERT_EQ(f.processes.started().size(), 1u);
    EXPECT_EQ(f.processes.started()[0].argv,
              (std::vector<std::string>{"/usr/bin/update-mime-database", f.folders.data + "/mime"}));
    EXPECT_EQ(f.processes.started()[0].lifetime, Lifetime::EndsWithUs);
    EXPECT_EQ(f.processes.stopped().size(), c.stopped ? 1u : 0u);
    EXPECT_LE(f.clock.totalSlept(), 10000);
  }
}

TEST(DesktopFiles, RemovalTakesOursAwayAndKeepsTheUsersOtherLines) {
  SetupFixture f;
  f.dir.write("home/.config/mimeapps.list", kForeignList);
  f.start("setup");
  // Yes answers the removal question, and the empty command line below makes the run a removal.
  f.boxes.answerNext(Button::Yes);
  EXPECT_EQ(f.start(""), kSetupOk);
  const DesktopPaths d = desktopPathsFor(f.folders);
  EXPECT_FALSE(f.exists(d.autostart));
  EXPECT_FALSE(f.exists(d.application));
  EXPECT_FALSE(f.exists(d.mimePackage));
  // Only our lines of the defaults go; the old default is not restored, and
  // lines of other groups stay as they were.
  EXPECT_EQ(f.dir.read("home/.config/mimeapps.list"),
            "[Default Applications]\n"
            "application/pdf=org.gnome.Evince.desktop;\n"
            "\n"
            "[Added Associations]\n"
            "application/postscript=org.gnome.Evince.desktop;tolvane.desktop;\n");
}

TEST(DesktopFiles, TheSystemAutostartEntryGoesOnlyWhenItStartsThisAssistant) {
  struct Case {
    const char* name;
    std::function<std::string(const SetupFixture&)> exec;
    bool removed;
  };
  // The system entry goes when its Exec names this installation's assistant, with or without
  // arguments after it. It stays when Exec names another installation's assistant or is missing.
  const Case cases[] = {
      {"ours", [](const SetupFixture& f) { return desktopExecArgument(f.install("TolvaneA")); }, true},
      {"another installation's", [](const SetupFixture& f) { return desktopExecArgument(f.dir / "other/TolvaneA"); },
       false},
      {"ours with an argument", [](const SetupFixture& f) { return desktopExecArgument(f.install("TolvaneA")) + " x"; },
       true},
      {"no Exec", [](const SetupFixture&) { return std::string(); }, false},
  };
  for (const Case& c : cases) {
    SetupFixture f;
    f.start("setup");
    std::string exec = c.exec(f);
    // The entry gets an Exec line only when the case gives one, so "no Exec" writes an entry
    // without that key.
    f.dir.write("etc-xdg-autostart/TolvaneA.desktop",
                "[Desktop Entry]\nType=Application\n" + (exec.empty() ? "" : "Exec=" + exec + "\n"));
    f.boxes.answerNext(Button::Yes);
    f.start("");
    EXPECT_EQ(!f.exists(f.dir / "etc-xdg-autostart/TolvaneA.desktop"), c.removed) << c.name;
  }
}

TEST(DesktopFiles, AnInstallationFolderWithBlanksQuotesAndPercentSignsReachesTheDesktopIntact) {
  SetupFixture f;
  // The folder holds blanks, quotes, a percent sign and a literal $HOME, which would break any
  // unescaped use in a desktop file, a command line or a shell.
  const std::string programs = f.dir / "Meine \"Programme\" 100% $HOME";
  f.env.set("programfiles", programs);
  EXPECT_EQ(f.start("setup"), kSetupOk);
  const std::string assistant = programs + "/Tolvane/TolvaneA";
  EXPECT_EQ(f.dir.read("Meine \"Programme\" 100% $HOME/Tolvane/TolvaneA"), "assistant 2");
  auto autostart = f.files.readAll(desktopPathsFor(f.folders).autostart);
  ASSERT_TRUE(autostart);
  EXPECT_EQ(desktopExecProgram(*desktopEntryValue(*autostart, "Exec")), assistant);
  // In the registry the converter's path is only wrapped in quotes, with the quotes inside the
  // folder name left as they are, and the file follows as "%1".
  EXPECT_EQ(f.registry.RegRead("HKCR", kCommandKey, ""), "\"" + programs + "/Tolvane/Tolvane\" \"%1\"");
  // The assistant is started with its path as the single argv element, so the name is never split
  // or escaped.
  EXPECT_EQ(f.processes.detached().at(0), std::vector<std::string>{assistant});
  // A copy of our autostart entry is placed in the system folder, so that the removal has to
  // recognise it by its escaped Exec.
  f.dir.write("etc-xdg-autostart/TolvaneA.desktop", *autostart);
  f.boxes.answerNext(Button::Yes);
  EXPECT_EQ(f.start(""), kSetupOk);
  EXPECT_FALSE(f.exists(f.dir / "etc-xdg-autostart/TolvaneA.desktop"));
  EXPECT_FALSE(f.exists(assistant));
}

// A link planted at a name that Setup writes gives way to Setup's file; the
// file it pointed at is never written. The user's list of default
// applications is theirs, and a link to it is followed.
TEST(DesktopFiles, ALinkPlantedAtAFileSetupWritesIsReplacedAndItsTargetKept) {
  SetupFixture f;
  const DesktopPaths d = desktopPathsFor(f.folders);
  // Seven names: four in the installation folder and three desktop files, each turned into a link
  // before Setup runs.
  const std::string planted[] = {f.install("TolvaneA"), f.install("Tolvane"), f.install("uninstall"),
                                 f.install("site/index.html"), d.autostart, d.application, d.mimePackage};
  int n = 0;
  for (const std::string& at : planted) {
    // Each link gets its own target, mine/1 to mine/7, holding "mine", so a write through any link
    // shows up.
    const std::string mine = f.dir / ("mine/" + std::to_string(++n));
    f.dir.write("mine/" + std::to_string(n), "mine");
    // Nothing exists yet at these names, so their folders are made first for the link to be
    // created.
    std::filesystem::create_directories(std::filesystem::path(at).parent_path());
    std::filesystem::create_symlink(mine, at);
  }
  f.dir.write("dotfiles/mimeapps.list", kForeignList);
  // Unlike the others, mimeapps.list is a link the user keeps, to a list in their own folder.
  std::filesystem::create_symlink(f.dir / "dotfiles/mimeapps.list", d.mimeApps);
  EXPECT_EQ(f.start("setup"), kSetupOk);
  n = 0;
  for (const std::string& at : planted) {
    // Each target still holds "mine", and each name is now a file of its own.
    EXPECT_EQ(f.dir.read("mine/" + std::to_string(++n)), "mine") << "written through the link at " << at;
    EXPECT_FALSE(std::filesystem::is_symlink(at)) << at;
  }
  EXPECT_EQ(f.dir.read("programs/Tolvane/TolvaneA"), "assistant 2");
  EXPECT_EQ(f.dir.read("programs/Tolvane/site/index.html"), "<html>home</html>");
  EXPECT_NE(f.files.readAll(d.autostart).value_or("").find("[Desktop Entry]"), std::string::npos);
  // The list stays a link and Setup's default is written into the file it points at.
  EXPECT_TRUE(std::filesystem::is_symlink(d.mimeApps));
  EXPECT_NE(f.dir.read("dotfiles/mimeapps.list").find("application/postscript=tolvane.desktop;"), std::string::npos);
  // Apart from .tolvane-queue, no name starting with a dot may be left in the installation folder
  // by the replacing of the links.
  for (const auto& e : std::filesystem::directory_iterator(f.install()))
    EXPECT_TRUE(e.path().filename() == ".tolvane-queue" || e.path().filename().string()[0] != '.') << e.path();
}
