// The installation flow over fakes: what it copies, writes, starts and asks
// the spooler, and in which order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "SetupFixture.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

// Appended to f.dir.path() to give the port's full path in the test folder.
const std::string kPortInTemp = "/programs/Tolvane/Tolvane.ps";

// Returns the permission bits, including setuid, setgid and sticky, so a file of mode 0100755
// gives 0755. A path that can't be stat'ed gives 0, which no expected mode equals.
unsigned modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

TEST(SetupStartUp, OnlyTheExactWordSetupInstalls) {
  // Only the exact lower-case word installs. A change of case, a blank on either side, an extra
  // word, a slash or quotes all lead to the removal.
  const std::pair<const char*, bool> cases[] = {
      {"setup", true},   {"Setup", false},  {"SETUP", false}, {"setup ", false}, {" setup", false},
      {"setup x", false}, {"", false},      {"/setup", false}, {"\"setup\"", false}};
  for (auto [line, installs] : cases) {
    SetupFixture f;
    f.boxes.answerNext(Button::No);  // the removal's question, where it comes
    f.start(line);
    ASSERT_FALSE(f.boxes.shown().empty()) << line;
    // The removal shows the ReallyRemove question first. Answered No, it leaves nothing removed,
    // so only the installing cases have the converter.
    bool asked = f.boxes.shown().front().text == f.text(Text::ReallyRemove);
    EXPECT_EQ(asked, !installs) << "\"" << line << "\"";
    EXPECT_EQ(f.exists(f.install("Tolvane")), installs) << "\"" << line << "\"";
    EXPECT_EQ(f.texts.lang, 1);
  }
}

TEST(Install, AFirstInstallationCopiesRegistersStartsAndCreatesPortAndPrinter) {
  SetupFixture f;
  EXPECT_EQ(f.start("setup"), kSetupOk);
  // No earlier installation: no beeps, no stop request, no waits.
  EXPECT_EQ(f.steps(), (std::vector<std::string>{"box " + f.text(Text::SetupDone)}));
  EXPECT_TRUE(f.clock.sleeps().empty());
  EXPECT_EQ(f.spoolFolders.opens, 0);
  // The spool file is neither opened nor made, since no earlier assistant has to be asked to stop.
  EXPECT_FALSE(f.exists(f.install("tolvane.ps")));
  // The programs, executable; Setup as "uninstall"; the site pages beside them.
  EXPECT_EQ(f.dir.read("programs/Tolvane/Tolvane"), "converter 2");
  EXPECT_EQ(f.dir.read("programs/Tolvane/TolvaneA"), "assistant 2");
  EXPECT_EQ(f.dir.read("programs/Tolvane/uninstall"), "setup 2");
  // The assistant has to be executable for the detached start and for autostart.
  EXPECT_EQ(modeOf(f.install("TolvaneA")), 0755u);
  EXPECT_EQ(f.dir.read("programs/Tolvane/site/handbuch/tolvane.htm"), "<html>book</html>");
  // The assistant started detached, so that it outlives Setup.
  EXPECT_EQ(f.processes.detached(), (std::vector<std::vector<std::string>>{{f.install("TolvaneA")}}));
  EXPECT_TRUE(f.processes.started().empty());
  // The port, then the printer on it with the first driver.
  EXPECT_EQ(f.spooler.calls,
            (std::vector<std::string>{"ports ", "addPort " + f.dir.path() + kPortInTemp + " | Local Port", "printers",
                                      "addPrinter Tolvane | Apple Laserwriter 12/600"}));
  ASSERT_EQ(f.spooler.added.size(), 1u);
  EXPECT_EQ(f.spooler.added[0].portName, f.dir.path() + kPortInTemp);
  EXPECT_EQ(f.spooler.added[0].comment, "PDF Datei erstellen");
  const Message& last = f.boxes.shown().back();
  EXPECT_EQ(last.title, f.text(Text::SetupTitle));
  EXPECT_EQ(last.icon, Icon::Information);
}

TEST(Install, TheSixRegistryEntriesOverwriteAnEarlierAssociation) {
  SetupFixture f;
  // Earlier associations for .ps and .prn must be overwritten, not kept.
  f.registry.RegWrite("HKCR", ".ps", "", "evince");
  f.registry.RegWrite("HKCR", ".prn", "", "Druckdatei");
  f.start("setup");
  const std::string dir = f.install();
  // install() with no name ends in a slash, such as ".../programs/Tolvane/". Dropping the last
  // character gives ".../programs/Tolvane", the form the registry values are built from.
  const std::string in = dir.substr(0, dir.size() - 1);
  EXPECT_EQ(f.registry.RegRead("HKCR", ".ps", ""), "Tolvane");
  EXPECT_EQ(f.registry.RegRead("HKCR", ".prn", ""), "Tolvane");
  EXPECT_EQ(f.registry.RegRead("HKCR", "Tolvane\\shell\\open\\command", ""), "\"" + in + "/Tolvane\" \"%1\"");
  EXPECT_EQ(f.registry.RegRead("HKLM", kUninstallKey, "UninstallString"), in + "/uninstall");
  EXPECT_EQ(f.registry.RegRead("HKLM", kUninstallKey, "DisplayName"), "Tolvane 1.1");
  EXPECT_EQ(f.registry.RegRead("HKLM", kRunKey, "TolvaneA"), in + "/TolvaneA");
  // registryEntries gives exactly six entries: the third is the open command and the sixth is the
  // assistant's autostart value.
  auto entries = registryEntries(in);
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[2].key, kCommandKey);
  EXPECT_EQ(entries[5].valueName, "TolvaneA");
}

TEST(Install, AnEarlierInstallationsAssistantIsStoppedWithBeepsAndWaitsInOrder) {
  SetupFixture f;
  f.earlierInstallation();
  f.assistantLock.heldByAnother = true;
  EXPECT_EQ(f.start("setup"), kSetupOk);
  // It took the stop request up and ended; the sentinel it left is gone.
  EXPECT_EQ(f.takenUp, std::vector<std::string>{stopSentinelText()});
  EXPECT_FALSE(f.assistantLock.heldByAnother);
  EXPECT_FALSE(f.exists(f.install("Step1.ps")));
  EXPECT_FALSE(f.exists(f.install("tolvane.ps")));
  // The first six events must be exactly: three beeps with a 3000 wait after the first and a 300
  // wait after the second, then the success box.
  std::vector<std::string> head(f.events.begin(), f.events.begin() + 6);
  EXPECT_EQ(head, (std::vector<std::string>{"beep", "sleep 3000", "beep", "sleep 300", "beep",
                                             "box " + f.text(Text::SetupDone)}));
  EXPECT_EQ(f.dir.read("programs/Tolvane/TolvaneA"), "assistant 2");
  EXPECT_EQ(f.processes.detached().size(), 1u);
}

TEST(Install, AJobWaitingInTheSpoolFileIsKeptForTheNewAssistant) {
  // A job in either spool name, with no assistant holding the lock.
  for (const char* name : {"tolvane.ps", "Step1.ps"}) {
    SetupFixture f;
    f.earlierInstallation();
    const std::string job = "%!PS\r\n%%Title: Brief.doc\r\n%%EOF\r\n";
    f.dir.write(std::string("programs/Tolvane/") + name, job);
    EXPECT_EQ(f.start("setup"), kSetupOk) << name;
    // Nobody took the job up: the stop request waited behind it, never over
    // it, and went again once no assistant was there to read it.
    EXPECT_EQ(f.dir.read(std::string("programs/Tolvane/") + name), job) << name;
    // The waits are exactly the stop wait and the wait after deleting, nothing more.
    EXPECT_EQ(f.clock.totalSlept(), kStopWaitMs + kAfterDeleteWaitMs) << name;
    EXPECT_FALSE(f.diagnostics.saidSomething("could not be asked to stop")) << name;
    // The stop request was never written beside the job under a numbered name.
    EXPECT_FALSE(f.exists(f.install("tolvane.ps.1"))) << name;
  }
}

TEST(Install, AnAssistantThatOutlivesTheWaitIsWaitedForAndToldOnceWhenItStaysOn) {
  struct Case {
    bool hangs;
    std::int64_t minimumSlept;
    bool told;
  };
  // Without a hang the sleeps are the stop wait plus the wait after deleting. With a hang, the
  // bound for the assistant's end is added on top. In both cases the total may exceed this minimum
  // by at most one poll interval.
  for (Case c : {Case{false, kStopWaitMs + kAfterDeleteWaitMs, false},
                 Case{true, kStopWaitMs + kAssistantEndBoundMs + kAfterDeleteWaitMs, true}}) {
    SetupFixture f;
    f.earlierInstallation();
    f.assistantLock.heldByAnother = true;
    f.assistantHangs = c.hangs;
    f.start("setup");
    EXPECT_GE(f.clock.totalSlept(), c.minimumSlept);
    EXPECT_LE(f.clock.totalSlept(), c.minimumSlept + kAssistantPollMs);
    int told = 0;
    // Counts the diagnostics that say the assistant "still runs": one when it hangs, none
    // otherwise.
    for (const auto& l : f.diagnostics.said()) told += l.find("still runs") != std::string::npos;
    EXPECT_EQ(told, c.told ? 1 : 0);
  }
}

TEST(Install, WithoutGhostscriptTheProgramsAndEntriesStayAndTheDownloadWindowEndsIt) {
  SetupFixture f;
  // Without gs, the run ends on kSetupNoGhostscript after the information box and the download
  // window. The programs and registry entries stay, but no assistant is started and the spooler is
  // never asked.
  f.processes.removeProgram("gs");
  EXPECT_EQ(f.start("setup"), kSetupNoGhostscript);
  EXPECT_EQ(f.steps(), (std::vector<std::string>{"box " + f.text(Text::GhostscriptMissing), "download"}));
  EXPECT_EQ(f.boxes.shown()[0].title, f.text(Text::ConverterTitle));
  EXPECT_EQ(f.boxes.shown()[0].icon, Icon::Information);
  EXPECT_TRUE(f.exists(f.install("TolvaneA")));
  EXPECT_NE(f.registry.RegRead("HKLM", kRunKey, "TolvaneA"), "");
  EXPECT_NE(f.registry.RegRead("HKCR", kCommandKey, ""), "");
  EXPECT_TRUE(f.processes.detached().empty());
  EXPECT_TRUE(f.spooler.calls.empty());
}

TEST(Install, AMissingAssistantIsNamedByItsPathAndTheFlowGoesOn) {
  SetupFixture f;
  // With no assistant in dist, the first box names the installed path with " nicht gefunden", with
  // title "Tolvane Setup" and no icon. The printer is still added after it.
  std::filesystem::remove(f.dir / "dist/TolvaneA");
  EXPECT_EQ(f.start("setup"), kSetupOk);
  ASSERT_GE(f.boxes.shown().size(), 2u);
  EXPECT_EQ(f.boxes.shown()[0].text, f.install("TolvaneA") + " nicht gefunden");
  EXPECT_EQ(f.boxes.shown()[0].title, "Tolvane Setup");
  EXPECT_EQ(f.boxes.shown()[0].icon, Icon::None);
  EXPECT_EQ(f.spooler.added.size(), 1u);
}

TEST(Install, WithoutSetupInTheFolderNoUninstallIsWrittenButTheEntryNamesIt) {
  SetupFixture f;
  // With no Setup in dist, nothing is written as uninstall, yet the uninstall entry names that
  // path all the same.
  std::filesystem::remove(f.dir / "dist/Setup");
  f.dir.write("dist/tolvanea", "assistant 2");  // found in any case
  std::filesystem::remove(f.dir / "dist/TolvaneA");
  f.start("setup");
  EXPECT_FALSE(f.exists(f.install("uninstall")));
  EXPECT_EQ(f.registry.RegRead("HKLM", kUninstallKey, "UninstallString"), f.install("uninstall"));
  EXPECT_EQ(f.dir.read("programs/Tolvane/TolvaneA"), "assistant 2");
}

// A job is already in tolvane.ps while the assistant runs. The assistant takes up the job, then
// the sentinel, in that order, and the job reaches the desktop as taken.ps.
TEST(Install, TheStopRequestWaitsBehindAJobThatTheRunningAssistantTakesFirst) {
  SetupFixture f;
  f.earlierInstallation();
  f.assistantLock.heldByAnother = true;
  const std::string job = "%!PS\r\n%%Title: Brief.doc\r\n";
  f.dir.write("programs/Tolvane/tolvane.ps", job);
  EXPECT_EQ(f.start("setup"), kSetupOk);
  EXPECT_EQ(f.takenUp, (std::vector<std::string>{job, stopSentinelText()}));
  EXPECT_EQ(f.dir.read("home/Desktop/taken.ps"), job);
  EXPECT_FALSE(f.assistantLock.heldByAnother);
  EXPECT_FALSE(f.diagnostics.saidSomething("could not be asked to stop"));
}

TEST(Install, WhenItCantBeToldWhetherTheAssistantRunsSetupSaysSoAndDoesNotWaitLonger) {
  SetupFixture f;
  f.earlierInstallation();
  // When the lock can't tell, Setup says so once and waits only the stop wait and the wait after
  // deleting, not the bound for the assistant's end.
  f.assistantLock.cannotTell = failure("open", "/run/user/1/tolvane", EACCES);
  // No new assistant can run there either: Setup fails (FinalMessageTest).
  EXPECT_EQ(f.start("setup"), kSetupFailed);
  EXPECT_TRUE(f.diagnostics.saidSomething("whether the assistant still runs can't be told"));
  EXPECT_EQ(f.clock.totalSlept(), kStopWaitMs + kAfterDeleteWaitMs);
}
