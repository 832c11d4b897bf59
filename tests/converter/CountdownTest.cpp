/*
 * Tests the 2.5-second auto-run countdown, which runs on the virtual clock before a conversion
 * starts. The countdown shrinks the red bar in 100 steps of 25 ms and then starts Ghostscript.
 * Unticking check 2 stops it, the window then waits for a click, and configuration mode skips it
 * entirely. The tests hook the fixture's onRender to make each draw of the window cost time, and
 * check that step times are measured from the start so that drawing does not stretch the
 * countdown.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ConverterFixture.h"

using namespace tolvane;
using tolvane::test::ConverterFixture;

TEST(ConverterCountdown, HundredStepsOf25msShrinkTheBarThenTheJobStarts) {
  ConverterFixture f;
  f.settingsFile();
  f.ghostscriptWrites();
  f.dir.write("Brief.ps", "%!PS");
  std::vector<double> widths;
  for (int t = 25; t <= 100; t += 25)
    f.clock.at(t, [&] { widths.push_back(f.converter->model().balken2Width); });
  int code = f.start("\"" + (f.dir / "Brief.ps") + "\" /a");
  EXPECT_EQ(code, kExitOk);
  // 100 sleeps of 25 ms make up the 2500 ms countdown. The 101st sleep is the 500 ms wait between
  // Ghostscript checks.
  std::vector<int> countdownSleeps(f.clock.sleeps().begin(), f.clock.sleeps().begin() + 100);
  EXPECT_EQ(countdownSleeps, std::vector<int>(100, 25));
  EXPECT_EQ(f.clock.sleeps()[100], 500) << "then the wait for Ghostscript";
  // Each step removes 5670 / 100 = 56.7. The sample at 25 ms still reads full, and the samples at
  // 50, 75 and 100 ms read one, two and three steps less.
  EXPECT_EQ(widths, (std::vector<double>{5670, 5670 - 56.7, 5670 - 113.4, 5670 - 170.1}));
  EXPECT_EQ(f.converter->model().broughtToTop, 1);
  EXPECT_EQ(f.converter->model().check2Caption, CaptionColour::Red);
  EXPECT_EQ(f.processes.started().size(), 1u);
}

TEST(ConverterCountdown, UntickingSofortUmwandelnStopsItAndTheWindowWaits) {
  ConverterFixture f;
  f.settingsFile();
  // A click at 1000 ms falls after 40 steps of 25 ms, so exactly 1000 ms have been slept when the
  // countdown stops.
  f.clock.at(1000, [&] { f.converter->clickCheck(2, false); });
  EXPECT_EQ(f.start("\"/h/Brief.ps\" /a"), -1);
  EXPECT_EQ(f.clock.totalSlept(), 1000) << "stopped at the step of the click";
  const auto& m = f.converter->model();
  EXPECT_FALSE(m.balken1Visible);
  EXPECT_FALSE(m.balken2Visible);
  EXPECT_EQ(m.balken2Colour, kBarBlue);
  EXPECT_EQ(m.check2Caption, CaptionColour::ButtonText);
  // Unticking changes AutoRun in the loaded settings to "false".
  EXPECT_EQ(f.converter->settings().AutoRun, "false");
  EXPECT_TRUE(m.command1Enabled);
  EXPECT_TRUE(f.processes.started().empty());
}

TEST(ConverterCountdown, AutoRunFromTheSettingsFileAlsoForAnEmptyCommandLine) {
  ConverterFixture f;
  f.settingsFile("AutoRun = TRUE\r\n");
  EXPECT_EQ(f.start(""), kExitFailed);
  // AutoRun from the settings file counts down the full 2500 ms even for an empty command line,
  // which then fails with the double-click hint.
  EXPECT_EQ(f.clock.totalSlept(), 2500);
  EXPECT_EQ(f.lastMessage(), f.texts(Text::DoubleClickHint));
}

TEST(ConverterCountdown, ConfigurationModeDoesNotCountDown) {
  ConverterFixture f;
  f.settingsFile("AutoRun = true\r\n");
  EXPECT_EQ(f.start("config"), -1);
  EXPECT_EQ(f.clock.totalSlept(), 0);
  EXPECT_TRUE(f.processes.started().empty());
  EXPECT_TRUE(f.converter->model().check2);
}

TEST(ConverterCountdown, AutoRunFormTicksCheck2WithoutChangingTheFile) {
  ConverterFixture f;
  f.settingsFile();
  std::string before = f.dir.read("windows/Tolvane.ini");
  f.clock.at(0, [&] {
    EXPECT_TRUE(f.converter->model().check2);
    f.converter->clickCheck(2, false);
  });
  f.start("\"/h/Brief.ps\" /a");
  EXPECT_EQ(f.dir.read("windows/Tolvane.ini"), before);
}

// Each step sleeps until its own time from the start, so drawing the window
// (here each draw costs time on the virtual clock) does not add up; the bar
// is drawn once when it appears and once a step. A draw slower than a step
// leaves no sleep at all, and the countdown lasts only as long as its draws.
TEST(ConverterCountdown, KeepsToTwoAndAHalfSecondsHoweverLongDrawingTakes) {
  struct Case { int drawMs; std::int64_t lasts; };
  // The light-red bar is drawn once when it appears and once per step, 101 draws in all. Up to 25
  // ms per draw fits within a step, so the span stays 2500 ms. At 40 ms no sleep is left, so the
  // span is 100 × 40 = 4000 ms.
  for (auto c : {Case{0, 2500}, Case{7, 2500}, Case{24, 2500}, Case{25, 2500}, Case{40, 4000}}) {
    ConverterFixture f;
    f.settingsFile();
    f.ghostscriptWrites();
    f.dir.write("Brief.ps", "%!PS");
    std::optional<std::int64_t> shown, lastDrawn;
    double lastWidth = -1;
    int barDraws = 0;
    f.onRender = [&](const Form1Model& m) {
      if (m.balken2Visible && m.balken2Colour == kBarLightRed) {
        if (!shown) shown = f.clock.nowMs();
        lastDrawn = f.clock.nowMs();
        lastWidth = m.balken2Width;
        ++barDraws;
      }
      if (c.drawMs) f.clock.sleep(c.drawMs);
    };
    EXPECT_EQ(f.start("\"" + (f.dir / "Brief.ps") + "\" /a"), kExitOk) << c.drawMs;
    ASSERT_TRUE(shown && lastDrawn) << c.drawMs;
    EXPECT_EQ(*lastDrawn - *shown, c.lasts) << c.drawMs;
    EXPECT_EQ(lastWidth, 0) << "the last step is drawn too";
    EXPECT_EQ(barDraws, 101) << c.drawMs;
    EXPECT_EQ(f.processes.started().size(), 1u) << c.drawMs;
  }
}

TEST(ConverterCountdown, UntickingStopsItWithinAStepAlsoWhenDrawingTakesTime) {
  ConverterFixture f;
  f.settingsFile();
  int barDrawsAfter = 0;
  bool unticked = false;
  f.onRender = [&](const Form1Model& m) {
    if (unticked && m.balken2Visible) ++barDrawsAfter;
    f.clock.sleep(7);
  };
  f.clock.at(1000, [&] {
    f.converter->clickCheck(2, false);
    unticked = true;
  });
  EXPECT_EQ(f.start("\"/h/Brief.ps\" /a"), -1);
  // With 7 ms per draw, the countdown must still stop within the one 25 ms step in which the click
  // falls, and the bar must not be drawn again.
  EXPECT_LE(f.clock.nowMs(), 1000 + 25) << "stopped at the step of the click";
  EXPECT_EQ(barDrawsAfter, 0);
  EXPECT_FALSE(f.converter->model().balken2Visible);
  EXPECT_TRUE(f.processes.started().empty());
}
