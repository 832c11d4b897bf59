/*
 * Tests multi-document mode through the Collecting fixture: switching it on and off by menu click
 * or control request, the numbers printed jobs take in the spool folder, what the collection file
 * holds, how the converter is started and checked on the virtual clock, and what is locked while a
 * collection converts. The tests read the assistant's model, its captions, timers and tray icon,
 * and what the fakes recorded of started processes, sleeps and message boxes.
 */
#include <gtest/gtest.h>

#include "CollectingFixture.h"

using namespace tolvane;
using tolvane::test::Collecting;


// Switching on starts timer3 and a blinking tray icon and changes the caption; switching off with
// no collected job restores the idle state, writes no collection file and starts no converter.
TEST(MultiDoc, SwitchingOnAndOffWithoutJobsWritesNothing) {
  Collecting c;
  EXPECT_TRUE(c.assistant->multiDocOn());
  EXPECT_TRUE(c.assistant->model().timer3);
  EXPECT_EQ(c.assistant->model().multiDocCaption, "Multi Document Mode aus und PDF erzeugen");
  EXPECT_EQ(c.assistant->model().icon, (TrayImage{TrayImage::Blink, 1}));
  c.assistant->clickMultiDocMode();
  EXPECT_FALSE(c.assistant->multiDocOn());
  EXPECT_FALSE(c.assistant->model().timer3);
  EXPECT_EQ(c.assistant->model().multiDocCaption, "Multi Document Mode");
  EXPECT_EQ(c.assistant->model().icon, (TrayImage{TrayImage::Idle, 0}));
  EXPECT_FALSE(c.exists(c.multiDoc()));
  EXPECT_TRUE(c.processes.started().empty());
}

TEST(MultiDoc, ThreeJobsBecomeOneCollectionAndTheNumbersStartAgain) {
  Collecting c;
  for (const char* t : {"Eins.doc", "Zwei.doc", "Drei.doc"}) c.collect(t);
  EXPECT_EQ(c.assistant->jobCount(), 3);
  for (const char* n : {"1.ps", "2.ps", "3.ps"}) EXPECT_TRUE(c.exists(c.spool(n))) << n;
  // Each collected job ends its busy animation (timer2) once it is numbered, while collecting goes
  // on.
  EXPECT_FALSE(c.assistant->model().timer2) << "the busy animation stops after each collected job";
  c.converterTakes(2, true);
  std::string written;
  c.clock.at(0, [&] { written = c.dir.read("home/Desktop/MultiDoc.ps"); });
  c.assistant->clickMultiDocMode();
  // Jobs appear in print order, each bookmark carrying the title the job gave.
  EXPECT_EQ(written, c.runLines(1, "Eins.doc") + c.runLines(2, "Zwei.doc") + c.runLines(3, "Drei.doc") + "\r\n")
      << "each job after a bookmark titled after its document";
  // Exactly one converter starts, given the collection file and /a.
  EXPECT_EQ(c.startedArgs(), (std::vector<std::vector<std::string>>{
                                 {c.dir / "programs/Tolvane/tolvane", c.multiDoc(), "/a"}}));
  // Two checks give two sleeps of 3000 ms: one after the first check finds it running, one before
  // the check that finds it ended.
  EXPECT_EQ(c.clock.sleeps(), (std::vector<int>{3000, 3000})) << "checked right away, then every 3 s";
  for (const char* n : {"1.ps", "2.ps", "3.ps"}) EXPECT_FALSE(c.exists(c.spool(n))) << n;
  EXPECT_TRUE(c.exists(c.desktop("MultiDoc.pdf")));
  EXPECT_TRUE(c.boxes.shown().empty());
  EXPECT_EQ(c.assistant->jobCount(), 0);
  EXPECT_EQ(c.assistant->model().icon, (TrayImage{TrayImage::Idle, 0}));
  // After a successful collection the count is zero, so the next collected job takes 1 again.
  c.assistant->clickMultiDocMode();
  c.collect("Again");
  EXPECT_TRUE(c.exists(c.spool("1.ps")));
}

// A job with no title is refused as not PostScript, kept on the desktop as Druckauftrag.prn and
// given no number, so the next job takes 2 and the count is 2.
TEST(MultiDoc, AJobWithoutTitleTakesNoNumber) {
  Collecting c;
  c.collect("Eins");
  c.print("nothing named here\r\n");
  c.poll();
  ASSERT_EQ(c.boxes.shown().size(), 1u);
  EXPECT_EQ(c.boxes.shown()[0].text.rfind(c.texts(Text::NotPostScript), 0), 0u);
  EXPECT_EQ(c.dir.read("home/Desktop/Druckauftrag.prn"), "nothing named here\r\n") << "kept for the user";
  c.collect("Zwei");
  EXPECT_TRUE(c.exists(c.spool("2.ps")));
  EXPECT_EQ(c.assistant->jobCount(), 2);
}

// Printing the stop sentinel makes poll return 0, and the numbered job stays in the spool folder;
// a later start-up rescues such jobs.
TEST(MultiDoc, TheStopSentinelEndsCollectingAndTheNumberedJobsStay) {
  Collecting c;
  c.collect("Eins");
  c.print(stopSentinelText());
  EXPECT_EQ(c.poll(), 0);
  EXPECT_TRUE(c.exists(c.spool("1.ps")));
}

TEST(MultiDoc, JobsPrintedDuringTheWaitAreConvertedAloneAndNeverDeleted) {
  Collecting c;
  c.collect("Eins");
  c.converterTakes(3, true);
  // At 3000 ms the collection's converter is still running: the click is ignored and a job printed
  // now is converted alone, so two converters start in all, and only the collected 1.ps is
  // deleted.
  c.clock.at(3000, [&] {
    c.assistant->clickMultiDocMode();  // locked: ignored
    c.print("%%Title: Meanwhile\r\n");
    c.poll();
  });
  c.assistant->clickMultiDocMode();
  EXPECT_FALSE(c.assistant->multiDocOn());
  EXPECT_TRUE(c.exists(c.desktop("Meanwhile.ps")));
  EXPECT_FALSE(c.exists(c.spool("1.ps")));
  EXPECT_TRUE(c.assistant->model().multiDocEnabled);
  EXPECT_EQ(c.startedLines().size(), 2u);
}

TEST(MultiDoc, AFolderWithBlanksAndParenthesesIsEscaped) {
  Collecting c;
  std::filesystem::create_directories(c.dir / "Program Files (x86)");
  c.env.set("TolvaneWorkingDir", c.dir / "Program Files (x86)");
  // Started again so the new working folder is in force before switching on.
  c.start();
  c.assistant->clickMultiDocMode();
  c.dir.write("Program Files (x86)/tolvane.ps", "%%Title: Eins\r\n");
  c.poll();
  c.converterTakes(0, false);
  std::string written;
  // This behaviour replaces the one just set, so the collection file is read from inside the
  // converter, before anything removes it.
  c.processes.setBehaviour({true, 1, 1, [&](const std::vector<std::string>&) { written = c.dir.read("home/Desktop/MultiDoc.ps"); }});
  c.assistant->clickMultiDocMode();
  // Inside the PostScript string each parenthesis of the path is escaped with a backslash, while
  // blanks stay as they are.
  EXPECT_EQ(written, "[ /Title (Eins) /OUT pdfmark\r\n(" + c.dir.path() + "/Program Files \\(x86\\)/1.ps) run\r\n\r\n");
}

// Control requests switch as the menu does: on while on stays on, off converts the collection, off
// while off starts nothing, and any other text, including the upper-case MULTIDOC ON, is answered
// as unknown and changes nothing.
TEST(MultiDocControl, RequestsSwitchAsTheMenuDoes) {
  Collecting c;  // on
  EXPECT_EQ(c.assistant->controlRequest("multidoc on"), "ok");
  EXPECT_TRUE(c.assistant->multiDocOn()) << "on stays on";
  c.collect("Eins");
  c.converterTakes(1, true);
  EXPECT_EQ(c.assistant->controlRequest("multidoc off"), "ok");
  EXPECT_FALSE(c.assistant->multiDocOn());
  EXPECT_EQ(c.assistant->model().multiDocCaption, kMultiDocCaptionOff);
  EXPECT_TRUE(c.exists(c.desktop("MultiDoc.pdf"))) << "off converts the collection";
  EXPECT_EQ(c.assistant->controlRequest("multidoc off"), "ok");
  EXPECT_EQ(c.startedLines().size(), 1u) << "off while off starts nothing";
  EXPECT_EQ(c.assistant->controlRequest("multidoc on"), "ok");
  EXPECT_TRUE(c.assistant->multiDocOn());
  EXPECT_TRUE(c.assistant->model().timer3);
  for (const char* r : {"multidoc", "multidoc maybe", "MULTIDOC ON", "end", ""})
    EXPECT_EQ(c.assistant->controlRequest(r), "unknown request: " + std::string(r)) << r;
  EXPECT_TRUE(c.assistant->multiDocOn());
}

// Switching off waits for the converter: it runs after the reply, and no
// other switch comes between.
TEST(MultiDocControl, OffRunsAfterTheReplyAndNothingSwitchesMeanwhile) {
  Collecting c;
  std::vector<std::function<void()>> pending;
  // Actions after an event are queued here instead of run at once, so the reply to off can be seen
  // before the conversion.
  c.later = [&](std::function<void()> action) { pending.push_back(std::move(action)); };
  c.start();
  EXPECT_EQ(c.assistant->controlRequest("multidoc on"), "ok");
  c.collect("Eins");
  c.converterTakes(2, true);
  EXPECT_EQ(c.assistant->controlRequest("multidoc off"), "ok");
  EXPECT_TRUE(c.assistant->multiDocOn()) << "not yet";
  EXPECT_TRUE(c.processes.started().empty());
  // Between the reply and the conversion, requests are refused as busy and the menu item is
  // locked.
  EXPECT_EQ(c.assistant->controlRequest("multidoc on"), "busy: a collection is being converted");
  c.assistant->clickMultiDocMode();  // the menu item is locked as well
  ASSERT_EQ(pending.size(), 1u);
  std::string during;
  c.clock.at(0, [&] { during = c.assistant->controlRequest("multidoc on"); });
  // Running the queued action converts; a request made at clock 0, during the conversion, is still
  // refused, and on succeeds only afterwards.
  pending[0]();
  EXPECT_EQ(during, "busy: a collection is being converted");
  EXPECT_FALSE(c.assistant->multiDocOn());
  EXPECT_TRUE(c.exists(c.desktop("MultiDoc.pdf")));
  EXPECT_EQ(c.assistant->controlRequest("multidoc on"), "ok");
  EXPECT_TRUE(c.assistant->multiDocOn());
}
