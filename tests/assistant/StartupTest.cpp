/*
 * Drives the assistant through the fixture's start(), which returns 0 when it ends quietly, -1
 * while it keeps running and 1 when it ends with a failure. The tests then read the tray model,
 * message boxes, started processes, registry and diagnostics. A stop request is kept or discarded
 * by comparing when it was written with the fixture's startedAtNs. The later tests call tray and
 * menu handlers directly once start has run.
 */
#include <gtest/gtest.h>

#include "AssistantFixture.h"
#include "common/OutputFolder.h"

using namespace tolvane;
using tolvane::test::AssistantFixture;

// When another instance holds the lock, start returns 0 without any box and never adds the tray
// icon.
TEST(AssistantStartup, ASecondInstanceEndsSilentlyWithoutAnIcon) {
  AssistantFixture f;
  f.instanceLock.heldByAnother = true;
  EXPECT_EQ(f.start(), 0);
  EXPECT_TRUE(f.boxes.shown().empty());
  EXPECT_FALSE(f.assistant->model().iconAdded);
}

TEST(AssistantStartup, AnAssistantAloneTakesTheLockAndKeepsRunning) {
  AssistantFixture f;
  EXPECT_EQ(f.start(), -1);
  EXPECT_TRUE(f.instanceLock.taken);
  EXPECT_TRUE(f.assistant->model().iconAdded);
}

// A lock folder that can't be checked gives exit 1 and exactly one error box, which carries the
// failure's own text. The Desktop registry value still reads kNichtGefunden, which shows that
// start stopped before seeding the desktop folder.
TEST(AssistantStartup, WithoutAPrivateFolderForTheLockItSaysSoAndEndsWithAFailure) {
  AssistantFixture f;
  f.instanceLock.cannotTell =
      failure("find runtime folder", "", 0, "runtime directory '/tmp/runtime-u' is not owned by UID 1000");
  EXPECT_EQ(f.start(), 1);
  ASSERT_EQ(f.boxes.shown().size(), 1u) << "only this message, before the converter is looked for";
  const Message& m = f.boxes.shown()[0];
  EXPECT_NE(m.text.find("is not owned by UID 1000"), std::string::npos) << m.text;
  EXPECT_NE(m.text.find("Tolvane Assistent kann nicht gestartet werden!"), std::string::npos) << m.text;
  EXPECT_EQ(m.title, f.texts(Text::AssistantTitle));
  EXPECT_EQ(m.icon, Icon::Error);
  EXPECT_FALSE(f.assistant->model().iconAdded);
  EXPECT_TRUE(f.registry.RegRead("HKCU", kShellFoldersKey, "Desktop") == kNichtGefunden) << "nothing else happened";
}

// With the file programs/Tolvane/Tolvane removed, start gives up with a warning rather than an
// error icon, and no tray icon appears.
TEST(AssistantStartup, WithoutTheConverterItSaysSoAndEnds) {
  AssistantFixture f;
  std::filesystem::remove(f.dir / "programs/Tolvane/Tolvane");
  EXPECT_EQ(f.start(), 1);
  ASSERT_EQ(f.boxes.shown().size(), 1u);
  EXPECT_EQ(f.boxes.shown()[0].text,
            "Das Tolvane Hauptprogramm wurde nicht gefunden. Der Tolvane Assistent wird beendet.");
  EXPECT_EQ(f.boxes.shown()[0].title, "Tolvane Assistent");
  EXPECT_EQ(f.boxes.shown()[0].icon, Icon::Warning);
  EXPECT_FALSE(f.assistant->model().iconAdded);
}

// The folder named in TolvaneWorkingDir does not exist, and the message shows it with a "/"
// appended after the path.
TEST(AssistantStartup, AMissingSpoolFolderIsNamedWithItsSeparator) {
  AssistantFixture f;
  f.env.set("TolvaneWorkingDir", f.dir / "nowhere");
  EXPECT_EQ(f.start(), 1);
  ASSERT_EQ(f.boxes.shown().size(), 1u);
  EXPECT_EQ(f.boxes.shown()[0].text, "Pfad \"" + (f.dir / "nowhere") +
                                         "/\" wurde nicht gefunden! Tolvane Assistent kann nicht gestartet werden!");
  EXPECT_EQ(f.boxes.shown()[0].icon, Icon::Error);
  EXPECT_FALSE(f.assistant->model().iconAdded);
}

// Another user who may write into the installation folder (or a folder
// above it) could swap the converter the assistant starts; one who may
// write into the spool folder could plant links among the jobs.
TEST(AssistantStartup, AnInstallationOrSpoolFolderThatIsNotTheUsersOwnEndsItWithAFailure) {
  // The folder refused, and the spool folder where it is not the installation.
  const std::pair<const char*, const char*> cases[] = {
      {"programs", ""}, {"programs/Tolvane", ""}, {"spool", "spool/jobs"}, {"spool/jobs", "spool/jobs"}};
  // An empty workingDir leaves TolvaneWorkingDir unset, so the installation folder is the spool
  // folder. Each refused folder ends start with 1 before any process is started, and both the box
  // and the diagnostic name that folder.
  for (auto [refused, workingDir] : cases) {
    AssistantFixture f;
    std::filesystem::create_directories(f.dir / "spool/jobs");
    if (*workingDir) f.env.set("TolvaneWorkingDir", f.dir / workingDir);
    const std::string folder = f.dir / refused;
    f.files.refuse(folder, "others may write into it");
    EXPECT_EQ(f.start(), 1) << folder;
    ASSERT_EQ(f.boxes.shown().size(), 1u) << folder;
    const Message& m = f.boxes.shown()[0];
    EXPECT_NE(m.text.find("\"" + folder + "\" gehört nicht allein diesem Benutzer"), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("Der Tolvane Assistent wird beendet."), std::string::npos) << m.text;
    EXPECT_EQ(m.icon, Icon::Error);
    EXPECT_FALSE(f.assistant->model().iconAdded);
    EXPECT_TRUE(f.processes.started().empty());
    EXPECT_TRUE(f.diagnostics.saidSomething("not the user's own folder: trust the folder " + folder));
  }
}

// An empty variable counts as unset: the working folder is programs/Tolvane and the converter is
// "tolvane" inside it. Of the three timers, timer1 and timer2 run after start and timer3 does not.
TEST(AssistantStartup, SpoolFolderIsTheInstallationOrTheVariable) {
  {
    AssistantFixture f;
    f.env.set("TolvaneWorkingDir", "");
    EXPECT_EQ(f.start(), -1);
    EXPECT_EQ(f.assistant->workingDir(), f.dir / "programs/Tolvane");
    EXPECT_EQ(f.assistant->converterPath(), f.dir / "programs/Tolvane/tolvane");
    EXPECT_TRUE(f.assistant->model().iconAdded);
    EXPECT_EQ(f.assistant->model().icon, (TrayImage{TrayImage::Idle, 0}));
    EXPECT_TRUE(f.assistant->model().timer1);
    EXPECT_TRUE(f.assistant->model().timer2);
    EXPECT_FALSE(f.assistant->model().timer3);
  }
  {
    AssistantFixture f;
    f.env.set("TolvaneWorkingDir", f.dir / "spool");
    std::filesystem::create_directories(f.dir / "spool");
    f.start();
    EXPECT_EQ(f.assistant->workingDir(), f.dir / "spool");
    // The job is written as the spool file inside the variable's folder, and a single poll turns
    // it into a desktop file named after its title.
    f.dir.write("spool/" + kSpoolFileName, "%!PS\r\n%%Title: Aus dem Spool.doc\r\n");
    f.poll();
    EXPECT_TRUE(f.exists(f.desktop("Aus dem Spool.ps"))) << "the jobs are taken from that folder";
  }
}

// Step1.ps is a job left from an earlier run. If it holds only the stop sentinel, start deletes
// it; if it holds a real job, it stays and the first poll converts it with exactly one converter
// start.
TEST(AssistantStartup, ALeftOverStopSentinelIsDeletedButARealJobIsConverted) {
  AssistantFixture f;
  f.dir.write("programs/Tolvane/Step1.ps", stopSentinelText());
  f.start();
  EXPECT_FALSE(f.exists(f.spool("Step1.ps")));

  AssistantFixture g;
  g.dir.write("programs/Tolvane/Step1.ps", "%!PS\r\n%%Title: Left over.doc\r\n");
  g.start();
  EXPECT_TRUE(g.exists(g.spool("Step1.ps")));
  g.poll();
  EXPECT_TRUE(g.exists(g.desktop("Left over.ps")));
  EXPECT_EQ(g.startedLines().size(), 1u);
}

// A stop request that nobody read before this start (tolvane-print --stop
// with no assistant running) does not end the new assistant; the jobs
// around it are converted.
TEST(AssistantStartup, AStopRequestLeftBeforeTheStartIsDiscarded) {
  // startedAtNs lies a second ahead of now, so every sentinel written here counts as older than
  // the start. Start removes the two sentinel files and says so in two diagnostic lines. The big
  // job ends with the sentinel text but begins as a real job, so it is converted whole and its
  // desktop file equals it byte for byte.
  AssistantFixture f;
  f.startedAtNs = tolvane::test::wallClockNs() + 1'000'000'000;
  f.print(stopSentinelText());
  f.dir.write("programs/Tolvane/tolvane.ps.1", "%!PS\r\n%%Title: Printed before.doc\r\n");
  f.dir.write("programs/Tolvane/tolvane.ps.2", stopSentinelText());
  const std::string big = "%!PS\r\n%%Title: Big\r\n" + std::string(4096, 'x') + "\r\n" + stopSentinelText();
  f.dir.write("programs/Tolvane/tolvane.ps.3", big);
  EXPECT_EQ(f.start(), -1) << "it runs";
  EXPECT_FALSE(f.exists(f.spool("tolvane.ps")));
  EXPECT_FALSE(f.exists(f.spool("tolvane.ps.2")));
  EXPECT_EQ(f.diagnostics.said().size(), 2u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.poll(), -1);
  EXPECT_EQ(f.startedLines().size(), 2u);
  EXPECT_TRUE(f.exists(f.desktop("Printed before.ps")));
  EXPECT_EQ(f.dir.read("home/Desktop/Big.ps"), big);
}

// One written before the start that got its name only since (it waited
// behind a job still being written) is discarded when a poll meets it.
TEST(AssistantStartup, AStopRequestWrittenBeforeTheStartButNamedSinceIsDiscarded) {
  // Here the sentinel is printed after start but still counts as written before it. The first poll
  // discards it without ending the assistant, and the second converts the job waiting behind it.
  AssistantFixture f;
  f.startedAtNs = tolvane::test::wallClockNs() + 1'000'000'000;
  EXPECT_EQ(f.start(), -1);
  f.print(stopSentinelText());
  f.dir.write("programs/Tolvane/tolvane.ps.1", "%!PS\r\n%%Title: Danach\r\n");
  EXPECT_EQ(f.poll(), -1) << "it runs on";
  EXPECT_FALSE(f.exists(f.spool("Step1.ps")));
  EXPECT_EQ(f.poll(), -1);
  EXPECT_TRUE(f.exists(f.desktop("Danach.ps")));
  EXPECT_TRUE(f.diagnostics.saidSomething("from before this start was discarded"));
}

// One written since the start (a stop asked for while it starts) ends it.
TEST(AssistantStartup, AStopRequestWrittenSinceTheStartEndsIt) {
  // startedAtNs lies a second in the past, so the sentinel counts as written since the start.
  // Start leaves it at the spool file, and the first poll returns 0, ending the assistant.
  AssistantFixture f;
  f.startedAtNs = tolvane::test::wallClockNs() - 1'000'000'000;
  f.print(stopSentinelText());
  EXPECT_EQ(f.start(), -1);
  EXPECT_TRUE(f.exists(f.spool("tolvane.ps")));
  EXPECT_EQ(f.poll(), 0);
}

// With an empty registry value, start seeds Desktop from the user folders and creates that folder.
// A value already written ("/chosen") is kept as it is.
TEST(AssistantStartup, TheDesktopFolderIsSeededFromTheUserFolders) {
  AssistantFixture f;
  f.folders.desktop = f.dir / "home/Schreibtisch";
  f.start();
  EXPECT_EQ(f.registry.RegRead("HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                               "Desktop"),
            f.dir / "home/Schreibtisch");
  EXPECT_TRUE(f.exists(f.dir / "home/Schreibtisch"));

  AssistantFixture g;
  g.registry.RegWrite("HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Desktop",
                      "/chosen");
  g.start();
  EXPECT_EQ(g.registry.RegRead("HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                               "Desktop"),
            "/chosen");
}

// Thirty-nine calls show Busy frames that cycle through five indices starting at 1
// (1,2,3,4,0,1,...). The fortieth call shows Idle 0, stops timer2 and resets the step to 0.
TEST(AssistantTray, BusyAnimationRunsFortyStepsThenShowsTheIdleImage) {
  AssistantFixture f;
  f.start();
  std::vector<int> frames;
  for (int i = 0; i < 39; ++i) {
    f.assistant->TrayIconAnimate();
    frames.push_back(f.assistant->model().icon.index);
    EXPECT_EQ(f.assistant->model().icon.set, TrayImage::Busy);
  }
  EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 6), (std::vector<int>{1, 2, 3, 4, 0, 1}));
  EXPECT_TRUE(f.assistant->model().timer2);
  f.assistant->TrayIconAnimate();
  EXPECT_EQ(f.assistant->model().icon, (TrayImage{TrayImage::Idle, 0}));
  EXPECT_FALSE(f.assistant->model().timer2);
  EXPECT_EQ(f.assistant->animStep(), 0);
}

// Blinking alternates between two Blink frames, and the first call shows index 1 rather than 0.
TEST(AssistantTray, BlinkingStartsWithTheSecondFrame) {
  AssistantFixture f;
  f.start();
  f.assistant->TrayIconBlink();
  EXPECT_EQ(f.assistant->model().icon, (TrayImage{TrayImage::Blink, 1}));
  f.assistant->TrayIconBlink();
  EXPECT_EQ(f.assistant->model().icon, (TrayImage{TrayImage::Blink, 0}));
}

// Four tray events, two of them passing 12, add up to two menu openings and three calls that bring
// the window forward.
TEST(AssistantTray, ClicksOpenTheMenuOrBringTheWindowForward) {
  AssistantFixture f;
  f.start();
  f.assistant->trayEvent(0x201);
  f.assistant->trayEvent(0x204, 12);
  f.assistant->trayEvent(0x203);
  f.assistant->trayEvent(0x201, 12);
  EXPECT_EQ(f.menus, 2);
  EXPECT_EQ(f.foregrounds, 3);
}

TEST(AssistantMenu, SettingsHandbookHomePageAndTheEnd) {
  AssistantFixture f;
  f.start();
  f.assistant->clickSettings();
  EXPECT_EQ(f.startedArgs(), (std::vector<std::vector<std::string>>{{f.dir / "programs/Tolvane/tolvane", "config"}}));
  EXPECT_EQ(f.processes.started()[0].style, WindowStyle::Normal);
  f.assistant->clickHandbook();
  f.assistant->clickHomePage();
  ASSERT_EQ(f.processes.detached().size(), 2u);
  EXPECT_EQ(f.processes.detached()[0][1], "file://" + (f.dir / "site/tolvane.htm"));
  EXPECT_EQ(f.processes.detached()[1][1], "file://" + (f.dir / "site/index.html"));

  EXPECT_EQ(f.run([&] { f.assistant->clickEnd(); }), -1) << "No is preselected";
  const Message& q = f.boxes.shown().back();
  EXPECT_EQ(q.text, f.texts(Text::ReallyQuit));
  EXPECT_EQ(q.icon, Icon::Error);
  EXPECT_EQ(q.buttons, Buttons::YesNo);
  EXPECT_EQ(defaultAnswer(q), Button::No);
  f.boxes.answerNext(Button::Yes);
  EXPECT_EQ(f.run([&] { f.assistant->clickEnd(); }), 0);
  EXPECT_TRUE(f.assistant->model().iconDeleted);
}
