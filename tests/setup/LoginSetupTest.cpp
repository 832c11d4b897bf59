// tolvane-login's flow on the fakes and the virtual clock: who is set up by
// Setup, who only gets the assistant started, who is left alone, and one
// notification at most, the first time.
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeServices.h"
#include "SetupFixture.h"
#include "platform/fake/FakeInstanceLock.h"
#include "setup/InstalledStamp.h"
#include "setup/LoginSetup.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

// Fakes plus an instance lock and a user id of 1000. dist holds the three programs, and
// notify-send can be found. Each started process runs the setupDoes work, which by default does
// what a well-ending Setup does.
struct Login : FakeServices {
  FakeInstanceLock assistantLock;
  unsigned userId = 1000;

  Login() {
    dir.write("dist/Tolvane", "converter 2");
    dir.write("dist/TolvaneA", "assistant 2");
    dir.write("dist/Setup", "setup 2");
    processes.addProgram("notify-send", "/usr/bin/notify-send");
    // Setup as it ends well: the programs and the record of where they came from.
    setupDoes([this](const std::vector<std::string>&) {
      dir.write("programs/Tolvane/TolvaneA", "assistant 2");
      dir.write("programs/Tolvane/uninstall", "setup 2");
      // A failed assertion here leaves only the lambda, so the test goes on and fails later.
      ASSERT_TRUE(writeInstalledStamp(files, install(), dist()));
    });
  }
  std::string dist() const { return dir / "dist"; }
  // With no name, the result ends in a slash.
  std::string install(const std::string& name = "") const { return dir / ("programs/Tolvane/" + name); }
  // Sets what every process the fake starts will do: its exit status, the work done on start, and
  // how long it runs on the virtual clock.
  void setupDoes(std::function<void(const std::vector<std::string>&)> work, int exitStatus = 0, int runsForMs = 0) {
    processes.setBehaviour({.exitStatus = exitStatus, .onStart = std::move(work), .runsForMs = runsForMs});
  }
  // The user set up from the programs in dist as they lie now.
  void setUp() {
    dir.write("programs/Tolvane/TolvaneA", "assistant 2");
    ASSERT_TRUE(writeInstalledStamp(files, install(), dist()));
  }
  // Calling run again on the same fakes stands for the next login. The lock, the files and the
  // processes started all carry over.
  LoginOutcome run() {
    LoginServices s{files, processes, clock, diagnostics, assistantLock, userId, dist(), install()};
    return setUpAtLogin(s);
  }
  // The detached starts whose program is notify-send, so they can be told apart from the
  // assistant's start.
  std::vector<std::vector<std::string>> notifications() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& argv : processes.detached())
      if (argv.front() == "/usr/bin/notify-send") out.push_back(argv);
    return out;
  }
};

}  // namespace

TEST(LoginSetup, RootSystemAccountsAndNobodyAreLeftAlone) {
  // Each of these ids is left alone: nothing is started, and no installation folder is made.
  for (unsigned uid : {0u, 1u, 999u, 65534u, 4294967295u}) {
    Login l;
    l.userId = uid;
    EXPECT_EQ(l.run(), LoginOutcome::NotForThisAccount) << uid;
    EXPECT_TRUE(l.processes.started().empty()) << uid;
    EXPECT_TRUE(l.processes.detached().empty()) << uid;
    EXPECT_FALSE(std::filesystem::exists(l.install())) << uid;
  }
}

TEST(LoginSetup, AUserNotSetUpIsSetUpBySetupFromTheLoginsFolderAndToldOnce) {
  Login l;
  EXPECT_EQ(l.run(), LoginOutcome::SetUp);
  ASSERT_EQ(l.processes.started().size(), 1u);
  const auto& setup = l.processes.started().front();
  // Setup runs from dist with the exact word "setup" and ends with the login program.
  EXPECT_EQ(setup.argv, (std::vector<std::string>{l.dist() + "/Setup", "setup"}));
  EXPECT_EQ(setup.lifetime, Lifetime::EndsWithUs);
  ASSERT_EQ(l.notifications().size(), 1u);
  // One notification, whose last argument contains "eingerichtet".
  EXPECT_NE(l.notifications().front().back().find("eingerichtet"), std::string::npos);

  // The next login finds the user set up: no Setup, no notification.
  l.assistantLock.heldByAnother = true;
  EXPECT_EQ(l.run(), LoginOutcome::AssistantRuns);
  EXPECT_EQ(l.processes.started().size(), 1u);
  EXPECT_EQ(l.notifications().size(), 1u);
}

TEST(LoginSetup, WithoutNotifySendTheSetUpIsSilent) {
  Login l;
  l.processes.removeProgram("notify-send");
  EXPECT_EQ(l.run(), LoginOutcome::SetUp);
  // The user is still set up, and nothing at all is started detached.
  EXPECT_TRUE(l.processes.detached().empty());
}

TEST(LoginSetup, AUserWhoIsSetUpOnlyGetsTheAssistantStartedWhereNoneRuns) {
  Login l;
  l.setUp();
  // With the stamp but no assistant holding the lock, only the assistant starts, detached, and
  // Setup doesn't run.
  EXPECT_EQ(l.run(), LoginOutcome::AssistantStarted);
  EXPECT_TRUE(l.processes.started().empty());
  EXPECT_EQ(l.processes.detached(), (std::vector<std::vector<std::string>>{{l.install("TolvaneA")}}));

  Login running;
  running.setUp();
  running.assistantLock.heldByAnother = true;
  EXPECT_EQ(running.run(), LoginOutcome::AssistantRuns);
  EXPECT_TRUE(running.processes.started().empty());
  EXPECT_TRUE(running.processes.detached().empty());
}

TEST(LoginSetup, AnAssistantThatCantRunOrStartIsSaidAndNothingElseHappens) {
  Login refused;
  refused.setUp();
  // A refused runtime folder stops the assistant's start, and the diagnostic carries the reason.
  refused.assistantLock.cannotTell = failure("find runtime folder", "/run/user/1000", 0, "not owned by this user");
  EXPECT_EQ(refused.run(), LoginOutcome::AssistantNotStarted);
  EXPECT_TRUE(refused.processes.detached().empty());
  EXPECT_TRUE(refused.diagnostics.saidSomething("not owned by this user"));

  Login failing;
  failing.setUp();
  // A detached start that fails gives the same outcome, which exits with status 1.
  failing.processes.detachedStarts = false;
  EXPECT_EQ(failing.run(), LoginOutcome::AssistantNotStarted);
  EXPECT_EQ(loginExitStatus(LoginOutcome::AssistantNotStarted), 1);
  EXPECT_TRUE(failing.processes.started().empty());
}

// A package update replaces the programs beside the login: the user is set
// up again, quietly, as they were set up before.
TEST(LoginSetup, NewerProgramsBesideTheLoginAreInstalledAgainWithoutANotification) {
  // Each program in dist is replaced in turn by different, longer content. The stamp no longer
  // matches, so Setup runs again without a notification.
  for (const char* replaced : {"Tolvane", "TolvaneA", "Setup"}) {
    Login l;
    l.setUp();
    std::filesystem::remove(l.dir / ("dist/" + std::string(replaced)));
    l.dir.write("dist/" + std::string(replaced), "version 3, a little longer");
    EXPECT_EQ(l.run(), LoginOutcome::SetUp) << replaced;
    EXPECT_EQ(l.processes.started().size(), 1u) << replaced;
    EXPECT_TRUE(l.notifications().empty()) << replaced;
  }
  // Set up from another distribution folder: this one's programs go in.
  Login other;
  other.setUp();
  // dist2 is a copy with the same contents in another folder, and it still counts as a change.
  std::filesystem::copy(other.dist(), other.dir / "dist2");
  LoginServices s{other.files, other.processes,     other.clock,    other.diagnostics, other.assistantLock,
                  1000,        other.dir / "dist2", other.install()};
  EXPECT_EQ(setUpAtLogin(s), LoginOutcome::SetUp);
}

TEST(LoginSetup, AnInstallationWithoutItsRecordIsSetUpAgain) {
  Login l;
  // An assistant without a stamp leads to Setup again. The programs already there make this not
  // the first time, so no notification is sent.
  l.dir.write("programs/Tolvane/TolvaneA", "assistant 1");
  EXPECT_EQ(l.run(), LoginOutcome::SetUp);
  EXPECT_EQ(l.processes.started().size(), 1u);
  EXPECT_TRUE(l.notifications().empty()) << "not the first time";
}

TEST(LoginSetup, AUserWhoRemovedTolvaneIsLeftAlone) {
  Login l;
  l.setUp();
  // What the removal leaves.
  std::filesystem::remove(l.install("TolvaneA"));
  l.dir.write("programs/Tolvane/uninstall", "setup 2");
  EXPECT_EQ(l.run(), LoginOutcome::RemovedByUser);
  EXPECT_TRUE(l.processes.started().empty());
  EXPECT_TRUE(l.processes.detached().empty());
}

TEST(LoginSetup, ASetupThatFailsTheFirstTimeIsToldOnceAndTriedAgainAtTheNextLogin) {
  Login l;
  // This failing Setup writes the assistant but no stamp, so the next login runs it again.
  l.setupDoes([&l](const std::vector<std::string>&) { l.dir.write("programs/Tolvane/TolvaneA", "assistant 2"); },
              kSetupFailed);
  EXPECT_EQ(l.run(), LoginOutcome::SetupFailed);
  EXPECT_EQ(loginExitStatus(LoginOutcome::SetupFailed), 1);
  ASSERT_EQ(l.notifications().size(), 1u);
  // The one notification contains the command to run by hand: dist's Setup with "setup".
  EXPECT_NE(l.notifications().front().back().find(l.dist() + "/Setup setup"), std::string::npos);
  EXPECT_TRUE(l.diagnostics.saidSomething("Setup ended with status 1"));

  // The second failure runs Setup a second time, with no second notification.
  EXPECT_EQ(l.run(), LoginOutcome::SetupFailed);
  EXPECT_EQ(l.processes.started().size(), 2u) << "no record: Setup runs again";
  EXPECT_EQ(l.notifications().size(), 1u) << "told once";
}

TEST(LoginSetup, ASetupThatRunsPastItsBoundIsStopped) {
  Login l;
  // A Setup that would run 60000 past the bound is stopped exactly at the bound on the virtual
  // clock.
  l.setupDoes([](const std::vector<std::string>&) {}, 0, kLoginSetupBoundMs + 60000);
  EXPECT_EQ(l.run(), LoginOutcome::SetupFailed);
  EXPECT_EQ(l.processes.stopped().size(), 1u);
  EXPECT_EQ(l.clock.nowMs(), kLoginSetupBoundMs);
  EXPECT_TRUE(l.diagnostics.saidSomething("Setup was stopped"));
}

TEST(LoginSetup, ASetupThatEndsWithinItsBoundIsWaitedFor) {
  Login l;
  // Ending 1 ms before the bound is within it: the login waits, and Setup is not stopped.
  l.setupDoes([&l](const std::vector<std::string>&) { l.dir.write("programs/Tolvane/TolvaneA", "assistant 2"); }, 0,
              kLoginSetupBoundMs - 1);
  EXPECT_EQ(l.run(), LoginOutcome::SetUp);
  EXPECT_TRUE(l.processes.stopped().empty());
}

TEST(LoginSetup, ASetupThatCantStartIsSaid) {
  Login l;
  // A behaviour whose first field is false makes the start fail.
  l.processes.setBehaviour({false, 0, 0, nullptr});
  EXPECT_EQ(l.run(), LoginOutcome::SetupFailed);
  EXPECT_TRUE(l.diagnostics.saidSomething("Setup could not be started"));
}

// Setup keeps the record only of an installation that is complete.
TEST(LoginSetup, SetupRecordsTheDistributionOnlyWhenItEndedWell) {
  // A complete run writes the stamp for this dist.
  SetupFixture done;
  ASSERT_EQ(done.start("setup"), kSetupOk);
  EXPECT_TRUE(installedFrom(done.files, done.install(), done.dir / "dist"));

  SetupFixture failed;
  // A run that fails because of the folder at the converter's name leaves no stamp, so the next
  // login retries.
  std::filesystem::create_directories(failed.install("Tolvane"));  // the converter can't be written
  ASSERT_EQ(failed.start("setup"), kSetupFailed);
  EXPECT_FALSE(installedFrom(failed.files, failed.install(), failed.dir / "dist"));
}
