// The removal flow over fakes: the question, what goes and what stays, the
// handling of failures, and the print job that nobody took up.
#include <gtest/gtest.h>

#include "SetupFixture.h"
#include "base/RegFormat.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

// A complete installation, made by the installation flow itself.
void installed(SetupFixture& f) {
  // Starting with "setup" runs the installation. The events are cleared so that later checks see
  // only the removal's steps, and the settings file is written so the tests can check that removal
  // leaves it.
  f.start("setup");
  f.events.clear();
  f.dir.write("home/.config/tolvane/Tolvane.ini", "openpdf = true\r\n");
}

// The three answers go, in order, to the removal question, the box that reports the removal and
// the restart question. The empty command line is what starts the removal.
int removeAnsweringYes(SetupFixture& f, Button restart = Button::No) {
  f.boxes.answerNext(Button::Yes);
  f.boxes.answerNext(Button::Ok);
  f.boxes.answerNext(restart);
  return f.start("");
}

}  // namespace

// Both No and Cancel must end with kSetupCancelled after showing only the question. The store's
// exported text, the assistant file and the spool folders must all be left untouched.
TEST(Remove, NoOrCancelChangesNothing) {
  for (Button b : {Button::No, Button::Cancel}) {
    SetupFixture f;
    installed(f);
    auto before = toRegText(f.store.tree());
    f.boxes.answerNext(b);
    EXPECT_EQ(f.start(""), kSetupCancelled);
    EXPECT_EQ(f.steps(), std::vector<std::string>{"box " + f.text(Text::ReallyRemove)});
    const Message& q = f.boxes.shown().back();
    EXPECT_EQ(q.title, f.text(Text::RemoveTitle));
    EXPECT_EQ(q.icon, Icon::Error);
    EXPECT_EQ(q.buttons, Buttons::YesNoCancel);
    EXPECT_EQ(q.defaultButton, 2);
    EXPECT_EQ(toRegText(f.store.tree()), before);
    EXPECT_TRUE(f.exists(f.install("TolvaneA")));
    EXPECT_EQ(f.spoolFolders.opens, 0);
  }
}

TEST(Remove, AnInstallationGoesAndWhatTheRemovalLeavesStays) {
  SetupFixture f;
  installed(f);
  ASSERT_TRUE(f.exists(f.install("tolvane-installed")));
  // The count is taken before the removal, so the later equality proves the removal made no
  // spooler call at all.
  auto spoolerCalls = f.spooler.calls.size();
  EXPECT_EQ(removeAnsweringYes(f), kSetupOk);
  EXPECT_FALSE(f.exists(f.install("tolvane-installed"))) << "the record of the installation goes";
  // Every registration key, read with an empty value name, must report kNichtGefunden.
  for (const auto& [root, key] : registrationKeys())
    EXPECT_EQ(f.registry.RegRead(root, key, ""), kNichtGefunden) << key;
  EXPECT_FALSE(f.exists(f.install("Tolvane")));
  EXPECT_FALSE(f.exists(f.install("TolvaneA")));
  EXPECT_FALSE(f.exists(f.install("tolvane.ps")));  // the stop request, nobody took it up
  // What stays: the autostart value, the remover, the site pages, the
  // settings, the printer and its port.
  EXPECT_EQ(f.registry.RegRead("HKLM", kRunKey, "TolvaneA"), f.install("TolvaneA"));
  EXPECT_TRUE(f.exists(f.install("uninstall")));
  EXPECT_TRUE(f.exists(f.install("site/index.html")));
  EXPECT_TRUE(f.exists(f.dir / "home/.config/tolvane/Tolvane.ini"));
  EXPECT_EQ(f.spooler.calls.size(), spoolerCalls);
  EXPECT_EQ(f.spooler.printerList.size(), 1u);
  EXPECT_EQ(f.steps(), (std::vector<std::string>{"box " + f.text(Text::ReallyRemove), "box " + f.text(Text::Removed),
                                                 "box " + f.text(Text::RestartAnyway)}));
  // shown still holds the installation's boxes, so the removal's last two boxes are taken from the
  // end.
  const auto& shown = f.boxes.shown();  // after the installation's
  const Message &removed = shown[shown.size() - 2], &restart = shown.back();
  EXPECT_EQ(removed.title, "Tolvane");
  EXPECT_EQ(removed.icon, Icon::Information);
  EXPECT_EQ(restart.title, f.text(Text::RestartTitle));
  EXPECT_EQ(restart.buttons, Buttons::YesNo);
  EXPECT_EQ(restart.icon, Icon::Question);
  EXPECT_EQ(f.clock.sleeps(), std::vector<int>{kStopWaitMs});  // no beeps, no second wait
  EXPECT_TRUE(f.processes.detached().size() == 1u);  // only the install's assistant start: no restart
}

// With the lock held by another, the fixture's assistant takes up a spool file at each sleep. The
// only file it takes up is the stop sentinel, which it renames to Step1.ps, so the removal has to
// delete that file as well.
TEST(Remove, TheRunningAssistantIsStoppedBeforeItsFileGoes) {
  SetupFixture f;
  installed(f);
  f.assistantLock.heldByAnother = true;
  EXPECT_EQ(removeAnsweringYes(f), kSetupOk);
  EXPECT_EQ(f.takenUp, std::vector<std::string>{stopSentinelText()});
  EXPECT_FALSE(f.exists(f.install("Step1.ps")));  // the sentinel it left
  EXPECT_FALSE(f.exists(f.install("TolvaneA")));
}

// No installation folder exists here, yet the registration values written below are still deleted,
// and the box after the question reports the removal.
TEST(Remove, NotInstalledAllDeletionsAreTriedAndTheRemovalIsReported) {
  SetupFixture f;
  f.registry.RegWrite("HKLM", kUninstallKey, "DisplayName", "Tolvane 1.1");
  f.registry.RegWrite("HKCR", ".ps", "", "Tolvane");
  EXPECT_EQ(removeAnsweringYes(f), kSetupOk);
  EXPECT_EQ(f.registry.RegRead("HKLM", kUninstallKey, ""), kNichtGefunden);
  EXPECT_EQ(f.registry.RegRead("HKCR", ".ps", ""), kNichtGefunden);
  // Index 1 is the second box, because no installation ran before this one.
  EXPECT_EQ(f.boxes.shown()[1].text, f.text(Text::Removed));
}

// With kCommandKey's default value set to empty, the first deletion that fails ends the removal
// with kSetupFailed. Each case supplies one more piece (the folder, then the assistant), so the
// failure that the message names moves one step further each time.
TEST(Remove, AnEmptyCommandMakesTheFirstFailureEndTheRemovalWithOurMessage) {
  struct Case {
    const char* name;
    bool installDir, assistant;
    std::string failed;  // what the message names
  };
  const Case cases[] = {
      {"no installation folder", false, false, "zum Beenden aufgefordert"},
      {"no assistant", true, false, "Assistent konnte nicht gelöscht werden"},
      {"no Step1.ps", true, true, "Step1.ps konnte nicht entfernt werden"},
  };
  for (const Case& c : cases) {
    SetupFixture f;
    f.registry.RegWrite("HKCR", kCommandKey, "", "");
    f.registry.RegWrite("HKLM", kUninstallKey, "DisplayName", "Tolvane 1.1");
    if (c.installDir) std::filesystem::create_directories(f.install());
    if (c.assistant) f.dir.write("programs/Tolvane/TolvaneA", "assistant 1");
    EXPECT_EQ(removeAnsweringYes(f), kSetupFailed) << c.name;
    // Exactly two boxes appear: the question and the failure message, so the restart question
    // never comes.
    ASSERT_EQ(f.boxes.shown().size(), 2u) << c.name;
    const Message& m = f.boxes.shown()[1];
    EXPECT_TRUE(m.text.starts_with("Die Entfernung von Tolvane wurde abgebrochen: ")) << m.text;
    EXPECT_NE(m.text.find(c.failed), std::string::npos) << c.name << ": " << m.text;
    EXPECT_EQ(m.icon, Icon::Error);
    // The deletions of the registration did not run.
    EXPECT_EQ(f.registry.RegRead("HKLM", kUninstallKey, "DisplayName"), "Tolvane 1.1") << c.name;
  }
}

// The lock is not held, so nobody takes the job up. Its %%Title "Brief.doc" gives the desktop name
// Brief.ps, and because that file exists the job goes to "Brief (2).ps". This holds whether it
// waits as the spool file, as a leftover Step1.ps or as a numbered queue file.
TEST(Remove, APrintJobNobodyTookUpIsMovedToTheOutputFolderUnderItsTitle) {
  for (const char* name : {"tolvane.ps", "Step1.ps", "tolvane.ps.3"}) {
    SetupFixture f;
    installed(f);
    f.dir.write("home/Desktop/Brief.ps", "an earlier job");
    const std::string job = "%!PS\r\n%%Title: Brief.doc\r\n%%EOF\r\n";
    f.dir.write(std::string("programs/Tolvane/") + name, job);
    EXPECT_EQ(removeAnsweringYes(f), kSetupOk) << name;
    EXPECT_EQ(f.dir.read("home/Desktop/Brief (2).ps"), job) << name;
    EXPECT_EQ(f.dir.read("home/Desktop/Brief.ps"), "an earlier job") << name;
    EXPECT_FALSE(f.exists(f.install(name))) << name;
  }
}

// Every job that waits goes to the user, and only the stop request that
// the removal handed over behind them is deleted.
TEST(Remove, EveryWaitingJobIsMovedAndOnlyTheStopRequestIsDeleted) {
  SetupFixture f;
  installed(f);
  const std::vector<std::pair<std::string, std::string>> jobs{
      {"tolvane.ps", "Erster"}, {"tolvane.ps.1", "Zweiter"}, {"tolvane.ps.2", "Dritter"}};
  // Each job holds only a header with its own title, so each lands under a distinct name. For
  // example, tolvane.ps.1 with the title "Zweiter" becomes Zweiter.ps on the desktop.
  for (const auto& [name, title] : jobs) f.dir.write("programs/Tolvane/" + name, "%!PS\r\n%%Title: " + title + "\r\n");
  EXPECT_EQ(removeAnsweringYes(f), kSetupOk);
  for (const auto& [name, title] : jobs) {
    EXPECT_TRUE(f.exists(f.folders.desktop + "/" + title + ".ps")) << title;
    EXPECT_FALSE(f.exists(f.install(name))) << name;
  }
  EXPECT_FALSE(f.exists(f.install("tolvane.ps.3"))) << "the stop request that waited behind them is gone";
}

// With the desktop folder removed, the move fails. The removal still reports kSetupOk, the job
// stays in place byte for byte, and the diagnostics mention it.
TEST(Remove, AJobThatCantBeMovedStaysInPlace) {
  SetupFixture f;
  installed(f);
  std::filesystem::remove_all(f.folders.desktop);
  const std::string job = "%!PS\r\n%%Title: Brief.doc\r\n";
  f.dir.write("programs/Tolvane/tolvane.ps", job);
  EXPECT_EQ(removeAnsweringYes(f), kSetupOk);
  EXPECT_EQ(f.dir.read("programs/Tolvane/tolvane.ps"), job);
  EXPECT_TRUE(f.diagnostics.saidSomething("stays where it is"));
}

// Only Yes may add a detached process, and that process must be exactly "systemctl reboot" with no
// force option; No adds nothing.
TEST(Remove, YesToTheRestartQuestionRestartsWithoutForcing) {
  for (Button b : {Button::Yes, Button::No}) {
    SetupFixture f;
    installed(f);
    auto before = f.processes.detached().size();
    EXPECT_EQ(removeAnsweringYes(f, b), kSetupOk);
    // The count is compared against the one taken before, because the installation already started
    // one detached process.
    bool restarted = f.processes.detached().size() == before + 1 &&
                     f.processes.detached().back() == std::vector<std::string>{"systemctl", "reboot"};
    EXPECT_EQ(restarted, b == Button::Yes);
  }
}

// The assistant holds its lock but never ends at the sentinel. The removal waits kStopWaitMs plus
// kAssistantEndBoundMs, says "still runs" exactly once and deletes the assistant file anyway.
TEST(Remove, AnAssistantThatStaysOnIsToldOnceAndTheRemovalGoesOn) {
  SetupFixture f;
  installed(f);
  f.assistantLock.heldByAnother = true;
  f.assistantHangs = true;
  EXPECT_EQ(removeAnsweringYes(f), kSetupOk);
  int told = 0;
  for (const auto& l : f.diagnostics.said()) told += l.find("still runs") != std::string::npos;
  EXPECT_EQ(told, 1);
  EXPECT_EQ(f.clock.totalSlept(), kStopWaitMs + kAssistantEndBoundMs);
  EXPECT_FALSE(f.exists(f.install("TolvaneA")));
}
