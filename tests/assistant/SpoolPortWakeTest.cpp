// A print command whose job waits for one printed before it sleeps until
// the line changes. Its own bound here is ten minutes: only the change can
// end these waits in time, and each test gives up after 20 s.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

// Whether the line's counter (the first 8 bytes of the queue file, little
// endian) reaches n within 20 s.
bool placesTakenReach(const std::string& queueFile, std::uint64_t n) {
  for (int i = 0; i < 2000; ++i) {
    std::ifstream in(queueFile, std::ios::binary);
    unsigned char b[8] = {};
    in.read(reinterpret_cast<char*>(b), 8);
    std::uint64_t count = 0;
    for (int k = 7; k >= 0; --k) count = count << 8 | b[k];
    if (count >= n) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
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

// The job just before gave up its place early (its print command failed):
// the wait goes on for the one before that, and ends when it goes.
TEST(SpoolPortWake, AJobBehindOneThatGaveUpWaitsForTheOneBeforeIt) {
  TempDir t;
  VirtualClock clock;
  auto first = watchingFolder(t.path(), clock), second = watchingFolder(t.path(), clock),
       mine = watchingFolder(t.path(), clock);
  ASSERT_TRUE(first && second && mine);
  auto firstTicket = first->takeTicket(), secondTicket = second->takeTicket();
  ASSERT_TRUE(firstTicket && secondTicket);
  auto delivery = deliverInBackground(*mine, clock);
  std::this_thread::sleep_for(100ms);
  secondTicket->reset();
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(fs::exists(t / "tolvane.ps")) << "it went while the first job still held its place";
  firstTicket->reset();
  ASSERT_EQ(delivery.wait_for(20s), std::future_status::ready) << "the first job's end did not wake it";
  EXPECT_EQ(delivery.get(), Delivery::Delivered);
  EXPECT_EQ(clock.totalSlept(), 0) << "it slept in the kernel, not on the clock";
}

// A line of print commands: each wakes the next as it gets its name, in the
// order of their places, none later than its bound.
TEST(SpoolPortWake, ALineOfJobsGoesInTheOrderOfItsPlaces) {
  TempDir t;
  VirtualClock clock;
  auto holder = watchingFolder(t.path(), clock);
  ASSERT_TRUE(holder);
  auto held = holder->takeTicket();
  ASSERT_TRUE(held);
  constexpr int kJobs = 20;
  std::vector<std::unique_ptr<LinuxSpoolFolder>> folders;
  std::vector<std::future<std::string>> placed;
  for (int i = 0; i < kJobs; ++i) {
    folders.push_back(watchingFolder(t.path(), clock));
    ASSERT_TRUE(folders.back());
    SpoolFolder& folder = *folders.back();
    placed.push_back(std::async(std::launch::async, [&folder, &clock, i] {
      SpoolPort port(folder, clock, "tolvane.ps");
      std::istringstream job("job " + std::to_string(i));
      return port.deliver(job, -1, nullptr, kTenMinutes) == Delivery::Delivered ? port.placedAs() : "";
    }));
    // The next one takes its place only after this one has its own.
    ASSERT_TRUE(placesTakenReach(t / ".tolvane-queue", i + 2));
  }
  held->reset();
  std::vector<std::string> names;
  for (auto& p : placed) {
    ASSERT_EQ(p.wait_for(20s), std::future_status::ready);
    names.push_back(p.get());
  }
  for (int i = 0; i < kJobs; ++i) {
    const std::string name = i == 0 ? "tolvane.ps" : "tolvane.ps." + std::to_string(i);
    EXPECT_EQ(names[i], name);
    EXPECT_EQ(t.read(name), "job " + std::to_string(i));
  }
  EXPECT_EQ(clock.totalSlept(), 0);
}
