#include <gtest/gtest.h>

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
  std::vector<int> countdownSleeps(f.clock.sleeps().begin(), f.clock.sleeps().begin() + 100);
  EXPECT_EQ(countdownSleeps, std::vector<int>(100, 25));
  EXPECT_EQ(f.clock.sleeps()[100], 500) << "then the wait for Ghostscript";
  EXPECT_EQ(widths, (std::vector<double>{5670, 5670 - 56.7, 5670 - 113.4, 5670 - 170.1}));
  EXPECT_EQ(f.converter->model().broughtToTop, 1);
  EXPECT_EQ(f.converter->model().check2Caption, CaptionColour::Red);
  EXPECT_EQ(f.processes.started().size(), 1u);
}

TEST(ConverterCountdown, UntickingSofortUmwandelnStopsItAndTheWindowWaits) {
  ConverterFixture f;
  f.settingsFile();
  f.clock.at(1000, [&] { f.converter->clickCheck(2, false); });
  EXPECT_EQ(f.start("\"/h/Brief.ps\" /a"), -1);
  EXPECT_EQ(f.clock.totalSlept(), 1000) << "stopped at the step of the click";
  const auto& m = f.converter->model();
  EXPECT_FALSE(m.balken1Visible);
  EXPECT_FALSE(m.balken2Visible);
  EXPECT_EQ(m.balken2Colour, kBarBlue);
  EXPECT_EQ(m.check2Caption, CaptionColour::ButtonText);
  EXPECT_EQ(f.converter->settings().AutoRun, "false");
  EXPECT_TRUE(m.command1Enabled);
  EXPECT_TRUE(f.processes.started().empty());
}

TEST(ConverterCountdown, AutoRunFromTheSettingsFileAlsoForAnEmptyCommandLine) {
  ConverterFixture f;
  f.settingsFile("AutoRun = TRUE\r\n");
  EXPECT_EQ(f.start(""), kExitFailed);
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
