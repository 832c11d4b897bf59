// A print command whose job waits for one printed before it sleeps until
// the line changes. Its own bound here is ten minutes: only the change can
// end these waits in time, and each test gives up after 20 s.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "common/SpoolPort.h"
#include "platform/fake/VirtualClock.h"
#include "platform/linux/LinuxSpoolFolder.h"

using namespace tolvane;
using tolvane::test::TempDir;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kTenMinutes = 600000;

std::unique_ptr<LinuxSpoolFolder> watchingFolder(const std::string& path, Clock& clock) {
  auto folder = LinuxSpoolFolder::open(path, clock);
  EXPECT_TRUE(folder) << folder.failure().text();
  if (!folder) return nullptr;
  (*folder)->watchForChanges();
  return std::move(*folder);
}

// Delivers "job" in a thread of its own, with the long bound.
std::future<Delivery> deliverInBackground(SpoolFolder& folder, Clock& clock) {
  return std::async(std::launch::async, [&folder, &clock] {
    SpoolPort port(folder, clock, "tolvane.ps");
    std::istringstream job("job");
    return port.deliver(job, -1, nullptr, kTenMinutes);
  });
}

}  // namespace

TEST(SpoolPortWake, AJobBehindGoesWhenTheJobBeforeItLeavesTheLine) {
  TempDir t;
  VirtualClock clock;
  auto before = watchingFolder(t.path(), clock), mine = watchingFolder(t.path(), clock);
  ASSERT_TRUE(before && mine);
  auto ticket = before->takeTicket();
  ASSERT_TRUE(ticket);
  auto delivery = deliverInBackground(*mine, clock);
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(fs::exists(t / "tolvane.ps")) << "it waits although the spool file is free";
  ticket->reset();
  ASSERT_EQ(delivery.wait_for(20s), std::future_status::ready) << "the line's change did not wake it";
  EXPECT_EQ(delivery.get(), Delivery::Delivered);
  EXPECT_EQ(t.read("tolvane.ps"), "job");
  EXPECT_EQ(clock.totalSlept(), 0);
}

TEST(SpoolPortWake, AFolderThatIsNotWatchedSleepsOnTheClock) {
  TempDir t;
  VirtualClock clock;
  auto folder = LinuxSpoolFolder::open(t.path(), clock);
  ASSERT_TRUE(folder);
  auto earlier = (*folder)->takeTicket();
  ASSERT_TRUE(earlier);
  SpoolPort port(**folder, clock, "tolvane.ps");
  std::istringstream job("job");
  EXPECT_EQ(port.deliver(job, 1000, nullptr, 300), Delivery::TimedOut);
  EXPECT_EQ(clock.sleeps(), (std::vector<int>{300, 300, 300, 100})) << "the last sleep ends at the bound";
}
