// Setup writes only into folders that are the user's own; as root, into no
// home that is not root's: it makes only the machine's queue and says what
// each user runs.
#include <gtest/gtest.h>

#include "SetupFixture.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

// Nothing of an installation is there: no programs, no entries, no desktop
// files, no assistant started, no spooler asked.
void expectNothingInstalled(SetupFixture& f, const std::string& context) {
  EXPECT_FALSE(f.exists(f.dir / "programs")) << context;
  EXPECT_FALSE(f.exists(f.dir / "home/.config")) << context;
  EXPECT_FALSE(f.exists(f.dir / "home/.local")) << context;
  EXPECT_EQ(f.registry.RegRead("HKCR", ".ps", ""), kNichtGefunden) << context;
  EXPECT_TRUE(f.processes.detached().empty()) << context;
  EXPECT_TRUE(f.processes.started().empty()) << context;
  EXPECT_TRUE(f.spooler.calls.empty()) << context;
}

}  // namespace

TEST(OwnFolders, EveryFolderSetupWritesIntoIsCheckedFirst) {
  SetupFixture f;
  f.registryStore = f.dir / "store/registry.reg";
  f.env.set("TolvaneWorkingDir", f.dir / "spool");
  EXPECT_EQ(f.start("setup"), kSetupOk);
  for (const std::string& folder :
       {f.dir / "programs/Tolvane", f.dir / "spool", f.dir / "home/.config/autostart",
        f.dir / "home/.local/share/applications", f.dir / "home/.local/share/mime/packages",
        f.dir / "home/.config", f.dir / "store"})
    EXPECT_NE(std::find(f.files.checked().begin(), f.files.checked().end(), folder), f.files.checked().end())
        << folder;
}

TEST(OwnFolders, AFolderThatIsNotTheUsersOwnEndsSetupBeforeAnythingIsWritten) {
  const char* refused[] = {"programs", "spool", "home/.config", "home/.local/share", "store", "home"};
  for (const char* folder : refused) {
    SetupFixture f;
    f.registryStore = f.dir / "store/registry.reg";
    f.env.set("TolvaneWorkingDir", f.dir / "spool");
    f.files.refuse(f.dir / folder, "others may write into it");
    EXPECT_EQ(f.start("setup"), kSetupFailed) << folder;
    expectNothingInstalled(f, folder);
    ASSERT_EQ(f.boxes.shown().size(), 1u) << folder;
    const Message& box = f.boxes.shown()[0];
    EXPECT_NE(box.text.find("\"" + f.dir / folder + "\" gehört nicht allein diesem Benutzer"), std::string::npos)
        << box.text;
    EXPECT_NE(box.text.find("others may write into it"), std::string::npos) << box.text;
    EXPECT_EQ(box.icon, Icon::Error);
    EXPECT_TRUE(f.diagnostics.saidSomething("not the user's own folder")) << folder;
  }
}

TEST(OwnFolders, TheRemovalAsksNothingAndRemovesNothingInAFolderThatIsNotTheUsersOwn) {
  SetupFixture f;
  f.earlierInstallation();
  f.registry.RegWrite("HKCR", kCommandKey, "", "x");
  f.files.refuse(f.dir / "programs");
  EXPECT_EQ(f.start(""), kSetupFailed);
  ASSERT_EQ(f.boxes.shown().size(), 1u);
  EXPECT_NE(f.boxes.shown()[0].text.find("Tolvane wird nicht entfernt"), std::string::npos);
  EXPECT_TRUE(f.exists(f.install("TolvaneA")));
  EXPECT_TRUE(f.exists(f.install("Tolvane")));
  EXPECT_EQ(f.registry.RegRead("HKCR", kCommandKey, ""), "x");
}

// sudo -E: root with a user's home. Nothing goes into that home and no
// assistant starts; the queue is the machine's and is made; each user is
// told what to run.
TEST(OwnFolders, RootWithAnotherUsersHomeMakesOnlyTheMachinesQueue) {
  for (bool cups : {true, false}) {
    SetupFixture f;
    f.asRoot = true;
    f.files.refuse(f.dir / "home");
    int queues = 0;
    if (cups) f.addSystemQueue = [&queues]() -> Status { return ++queues, Status::done(); };
    EXPECT_EQ(f.start("setup"), cups ? kSetupOk : kSetupFailed) << cups;
    expectNothingInstalled(f, cups ? "cups" : "embedded");
    EXPECT_EQ(queues, cups ? 1 : 0);
    ASSERT_EQ(f.boxes.shown().size(), 1u);
    const std::string& text = f.boxes.shown()[0].text;
    EXPECT_NE(text.find("Setup läuft als root"), std::string::npos) << text;
    EXPECT_NE(text.find(f.dir / "dist/Setup setup"), std::string::npos) << text;
    EXPECT_EQ(text.find("CUPS-Warteschlange \"Tolvane\" ist eingerichtet") != std::string::npos, cups) << text;
  }
}

TEST(OwnFolders, RootWhoseQueueCantBeMadeSaysWhyAndFails) {
  SetupFixture f;
  f.asRoot = true;
  f.files.refuse(f.dir / "home");
  f.addSystemQueue = []() -> Status { return failure("connect to the CUPS scheduler", "localhost", ENOENT); };
  EXPECT_EQ(f.start("setup"), kSetupFailed);
  expectNothingInstalled(f, "no scheduler");
  ASSERT_EQ(f.boxes.shown().size(), 1u);
  EXPECT_NE(f.boxes.shown()[0].text.find("nicht eingerichtet: connect to the CUPS scheduler"), std::string::npos)
      << f.boxes.shown()[0].text;
}

// CI and the end-to-end tests run as root in homes that root owns.
TEST(OwnFolders, RootInItsOwnHomeInstallsAsAnyUser) {
  SetupFixture f;
  f.asRoot = true;
  int queues = 0;
  f.addSystemQueue = [&queues]() -> Status { return ++queues, Status::done(); };
  EXPECT_EQ(f.start("setup"), kSetupOk);
  EXPECT_EQ(f.dir.read("programs/Tolvane/Tolvane"), "converter 2");
  EXPECT_EQ(f.processes.detached().size(), 1u);
  EXPECT_EQ(queues, 0);  // the spooler makes the printer as for any user
  EXPECT_EQ(f.spooler.added.size(), 1u);
}
