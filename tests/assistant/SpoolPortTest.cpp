#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "TempDir.h"
#include "common/SpoolPort.h"
#include "platform/fake/VirtualClock.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;

namespace {
const LinuxFiles files;
}
using tolvane::test::TempDir;

TEST(SpoolPort, AJobLandsWholeAsTheSpoolFile) {
  TempDir t;
  VirtualClock clock;
  SpoolPort port(files, clock, t / "tolvane.ps");
  std::istringstream job("%!PS\r\n%%Title: Brief\r\n");
  EXPECT_EQ(port.deliver(job), Delivery::Delivered);
  EXPECT_EQ(t.read("tolvane.ps"), "%!PS\r\n%%Title: Brief\r\n");
  std::istringstream empty("");
  t.write("other/.keep", "");
  SpoolPort other(files, clock, t / "other/tolvane.ps");
  EXPECT_EQ(other.deliver(empty), Delivery::Delivered);
  EXPECT_EQ(t.read("other/tolvane.ps"), "");
}

TEST(SpoolPort, ItWaitsUntilTheSpoolFileIsFreeAndNeverOverwritesIt) {
  TempDir t;
  t.write("Tolvane.ps", "the job before");
  VirtualClock clock;
  clock.at(0, [] {});
  SpoolPort port(files, clock, t / "tolvane.ps");
  int notices = 0;
  // The assistant takes the waiting job after 1 s: the sleeps of the port
  // advance the clock, and the test moves the file when 1 s has passed.
  struct Taker : Clock {
    VirtualClock& c;
    TempDir& t;
    Taker(VirtualClock& c, TempDir& t) : c(c), t(t) {}
    void sleep(int ms) override {
      c.sleep(ms);
      if (c.nowMs() >= 1000 && std::filesystem::exists(t / "Tolvane.ps") &&
          !std::filesystem::exists(t / "Step1.ps"))
        std::filesystem::rename(t / "Tolvane.ps", t / "Step1.ps");
    }
    void pumpEvents() override {}
    std::int64_t nowMs() const override { return c.nowMs(); }
  } taker(clock, t);
  SpoolPort waiting(files, taker, t / "tolvane.ps");
  std::istringstream job("next job");
  EXPECT_EQ(waiting.deliver(job, -1, [&] { ++notices; }, 200, 400), Delivery::Delivered);
  EXPECT_EQ(t.read("Step1.ps"), "the job before");
  EXPECT_EQ(t.read("tolvane.ps"), "next job");
  EXPECT_EQ(clock.nowMs(), 1000);
  EXPECT_EQ(notices, 1);
}

TEST(SpoolPort, ATimeoutLeavesNothingBehind) {
  TempDir t;
  t.write("tolvane.ps", "busy");
  VirtualClock clock;
  SpoolPort port(files, clock, t / "tolvane.ps");
  std::istringstream job("never placed");
  EXPECT_EQ(port.deliver(job, 1000), Delivery::TimedOut);
  EXPECT_EQ(t.read("tolvane.ps"), "busy");
  EXPECT_EQ(t.entries(), 1);
}

TEST(SpoolPort, NoSpoolFolder) {
  TempDir t;
  VirtualClock clock;
  SpoolPort port(files, clock, t / "missing/tolvane.ps");
  std::istringstream job("x");
  EXPECT_EQ(port.deliver(job), Delivery::NoSpoolFolder);
}
