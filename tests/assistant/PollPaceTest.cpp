// How fast jobs move through the assistant: at once one after another, but
// never more converters at a time than the bound allows.
#include <gtest/gtest.h>

#include <climits>

#include "AssistantFixture.h"

using namespace tolvane;
using tolvane::test::AssistantFixture;

namespace {

struct Pace : AssistantFixture {
  explicit Pace(int bound = 0) {
    maxConverters = bound;
    // Converters run until the test ends them.
    processes.setBehaviour({true, INT_MAX, 0, nullptr});
    start();
  }
  void printTitled(const std::string& title) { print("%!PS\r\n%%Title: " + title + "\r\n"); }
  int converters() const {
    int n = 0;
    for (const auto& s : processes.started()) n += s.argv.back() == "/a";
    return n;
  }
  void endConverter(int i) { processes.stop(processes.started()[i].id); }
};

}  // namespace

TEST(PollPace, APollThatTookAJobAsksForTheNextAtOnceWhenAnotherWaits) {
  Pace p;
  p.printTitled("Eins");
  p.poll();
  EXPECT_TRUE(p.pollRequests.empty()) << "nothing else waits";
  // A job waits as Step1.ps and the next one as the spool file.
  p.dir.write("programs/Tolvane/Step1.ps", "%!PS\r\n%%Title: Zwei\r\n");
  p.printTitled("Drei");
  p.pollNow();
  EXPECT_TRUE(p.exists(p.desktop("Zwei.ps")));
  EXPECT_EQ(p.pollRequests, std::vector<int>{0});
  p.pollNow();
  EXPECT_TRUE(p.exists(p.desktop("Drei.ps")));
  EXPECT_EQ(p.pollRequests, std::vector<int>{0}) << "nothing more waits";
  EXPECT_EQ(p.converters(), 3);
}

TEST(PollPace, NoMoreConvertersRunAtOnceThanTheBoundAndTheRestWaitInTheSpoolFolder) {
  Pace p(2);
  p.printTitled("Eins");
  p.pollNow();
  p.printTitled("Zwei");
  p.pollNow();
  p.printTitled("Drei");
  p.pollNow();
  EXPECT_EQ(p.converters(), 2);
  EXPECT_TRUE(p.exists(p.spool("tolvane.ps"))) << "the third job waits where it was printed";
  EXPECT_FALSE(p.exists(p.desktop("Drei.ps")));
  EXPECT_EQ(p.pollRequests, std::vector<int>{kConverterCheckMs}) << "it is looked at again soon";
  p.pollNow();
  EXPECT_EQ(p.converters(), 2) << "still no converter free";
  p.endConverter(0);
  p.pollNow();
  EXPECT_EQ(p.converters(), 3);
  EXPECT_TRUE(p.exists(p.desktop("Drei.ps")));
  EXPECT_EQ(p.pollRequests.size(), 2u) << "no more looks once it was taken";
}

TEST(PollPace, WithoutABoundEveryJobGetsItsConverter) {
  Pace p;
  for (int i = 0; i < 6; ++i) {
    p.printTitled("Job " + std::to_string(i));
    p.pollNow();
  }
  EXPECT_EQ(p.converters(), 6);
  EXPECT_TRUE(p.pollRequests.empty());
}

TEST(PollPace, ASettingsWindowTakesNoConvertersPlace) {
  Pace p(1);
  p.assistant->clickSettings();
  p.printTitled("Eins");
  p.pollNow();
  EXPECT_TRUE(p.exists(p.desktop("Eins.ps")));
  EXPECT_EQ(p.converters(), 1);
}

TEST(PollPace, JobsThatWaitForAConverterAreNoStall) {
  Pace p(1);
  p.printTitled("Eins");
  p.poll();
  p.printTitled("Zwei");
  for (int i = 0; i < 10; ++i) p.poll();
  EXPECT_TRUE(p.boxes.shown().empty());
  EXPECT_TRUE(p.diagnostics.said().empty());
  p.endConverter(0);
  p.poll();
  EXPECT_TRUE(p.exists(p.desktop("Zwei.ps")));
}

// A job that stays as Step1.ps would be taken up again and again, at once:
// the next look is the heartbeat's.
TEST(PollPace, AJobThatCanNeitherMoveNorBeSetAsideIsNotTakenAgainAtOnce) {
  Pace p;
  // Every name the job could take on the desktop and in the spool folder is
  // taken.
  for (int n = 1; n < 10000; ++n) {
    std::string number = n == 1 ? "" : " (" + std::to_string(n) + ")";
    p.dir.write("home/Desktop/Eins" + number + ".ps", "old");
    p.dir.write("programs/Tolvane/Zurückgelegt - Eins" + number + ".ps", "old");
  }
  p.printTitled("Eins");
  p.printTitled("Eins");
  p.pollNow();
  EXPECT_TRUE(p.exists(p.spool("Step1.ps")));
  EXPECT_TRUE(p.pollRequests.empty());
  EXPECT_EQ(p.converters(), 0);
}

TEST(PollPace, TheBoundComesFromTheSettingElseTheCores) {
  struct Case {
    const char* text;
    int cores, bound;
    bool complaint;
  };
  for (auto c : {Case{"", 2, 2, false}, Case{"", 0, 1, false}, Case{"3", 2, 3, false}, Case{"1", 8, 1, false},
                 Case{"64", 2, 64, false}, Case{"65", 2, 64, true}, Case{"1000000000", 2, 64, true},
                 Case{"99999999999999999999999", 2, 64, true}, Case{"1e9", 2, 2, true}, Case{"0", 2, 2, true},
                 Case{"zwei", 4, 4, true}, Case{"-1", 2, 2, true}, Case{" 3", 2, 2, true}}) {
    CapturedDiagnostics d;
    EXPECT_EQ(converterBound(c.text, c.cores, d), c.bound) << c.text;
    ASSERT_EQ(d.said().size(), c.complaint ? 1u : 0u) << c.text;
    if (c.complaint) {
      EXPECT_TRUE(d.said()[0].starts_with(std::string(kConvertersVariable) + "=" + c.text)) << d.said()[0];
    }
  }
}
