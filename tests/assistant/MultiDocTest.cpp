#include <gtest/gtest.h>

#include "AssistantFixture.h"

using namespace tolvane;
using tolvane::test::AssistantFixture;

namespace {
struct Collecting : AssistantFixture {
  Collecting() {
    start();
    assistant->clickMultiDocMode();
  }
  void collect(const std::string& title) {
    print("%!PS\r\n%%Title: " + title + "\r\n");
    poll();
  }
  std::string multiDoc() const { return desktop("MultiDoc.ps"); }
  // The converter's stand-in: after `checks` task checks it has converted
  // the collection and deleted it (or not, when it fails).
  void converterTakes(int checks, bool succeeds) {
    processes.setBehaviour({true, checks, succeeds ? 0 : 1, [this, succeeds](const std::string& line) {
                              if (succeeds && line.find("MultiDoc.ps") != std::string::npos)
                                std::filesystem::remove(multiDoc());
                            }});
  }
};
}  // namespace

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
  EXPECT_FALSE(c.assistant->model().timer2) << "the busy animation stops after each collected job";
  c.converterTakes(2, true);
  std::string written;
  c.clock.at(0, [&] { written = c.dir.read("home/Desktop/MultiDoc.ps"); });
  c.assistant->clickMultiDocMode();
  std::string folder = c.spool();
  EXPECT_EQ(written, "(" + folder + "1.ps) run\r\n(" + folder + "2.ps) run\r\n(" + folder + "3.ps) run\r\n\r\n");
  EXPECT_EQ(c.startedLines(),
            (std::vector<std::string>{(c.dir / "programs/Tolvane/tolvane") + " \"" + c.multiDoc() + "\" /a"}));
  EXPECT_EQ(c.clock.sleeps(), (std::vector<int>{3000, 3000})) << "checked right away, then every 3 s";
  for (const char* n : {"1.ps", "2.ps", "3.ps"}) EXPECT_FALSE(c.exists(c.spool(n))) << n;
  EXPECT_EQ(c.assistant->jobCount(), 0);
  EXPECT_EQ(c.assistant->model().icon, (TrayImage{TrayImage::Idle, 0}));
  c.assistant->clickMultiDocMode();
  c.collect("Again");
  EXPECT_TRUE(c.exists(c.spool("1.ps")));
}

TEST(MultiDoc, AJobWithoutTitleTakesNoNumber) {
  Collecting c;
  c.collect("Eins");
  c.print("nothing named here\r\n");
  c.poll();
  ASSERT_EQ(c.boxes.shown().size(), 1u);
  EXPECT_EQ(c.boxes.shown()[0].text, c.texts(Text::NotPostScript));
  c.collect("Zwei");
  EXPECT_TRUE(c.exists(c.spool("2.ps")));
  EXPECT_EQ(c.assistant->jobCount(), 2);
}

TEST(MultiDoc, TheStopSentinelEndsCollectingAndTheNumberedJobsStay) {
  Collecting c;
  c.collect("Eins");
  c.print(stopSentinelText());
  EXPECT_EQ(c.poll(), 0);
  EXPECT_TRUE(c.exists(c.spool("1.ps")));
}

TEST(MultiDoc, AFailedConversionKeepsTheJobsAndSaysSo) {
  Collecting c;
  c.collect("Eins");
  c.collect("Zwei");
  c.converterTakes(1, false);
  c.assistant->clickMultiDocMode();
  EXPECT_LE(c.clock.totalSlept(), 6000) << "the wait ends with the converter";
  ASSERT_FALSE(c.boxes.shown().empty());
  EXPECT_EQ(c.boxes.shown().back().icon, Icon::Warning);
  EXPECT_NE(c.boxes.shown().back().text.find(c.spool()), std::string::npos);
  EXPECT_TRUE(c.exists(c.spool("1.ps")));
  EXPECT_TRUE(c.exists(c.spool("2.ps")));
  EXPECT_EQ(c.assistant->jobCount(), 2) << "they go into the next collection";
}

TEST(MultiDoc, AConverterThatKeepsTheCollectionFileStillEndsTheWait) {
  Collecting c;
  c.collect("Eins");
  c.processes.setBehaviour({true, 1, 0, nullptr});  // converted, but DelPs false
  c.assistant->clickMultiDocMode();
  EXPECT_TRUE(c.exists(c.multiDoc()));
  EXPECT_FALSE(c.exists(c.spool("1.ps")));
  EXPECT_EQ(c.assistant->jobCount(), 0);
  EXPECT_TRUE(c.boxes.shown().empty());
}

TEST(MultiDoc, JobsPrintedDuringTheWaitAreConvertedAloneAndNeverDeleted) {
  Collecting c;
  c.collect("Eins");
  c.converterTakes(3, true);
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
  c.start();
  c.assistant->clickMultiDocMode();
  c.dir.write("Program Files (x86)/tolvane.ps", "%%Title: Eins\r\n");
  c.poll();
  c.converterTakes(0, false);
  std::string written;
  c.processes.setBehaviour({true, 1, 1, [&](const std::string&) { written = c.dir.read("home/Desktop/MultiDoc.ps"); }});
  c.assistant->clickMultiDocMode();
  EXPECT_EQ(written, "(" + c.dir.path() + "/Program Files \\(x86\\)/1.ps) run\r\n\r\n");
}
