// What wakes the assistant between heartbeats: a change in the spool folder
// and the polls that polls ask for, several close together making one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <filesystem>

#include "TempDir.h"
#include "WindowFixture.h"
#include "assistant/gui/PollWake.h"

using namespace tolvane;
using tolvane::test::TempDir;

namespace {

// Runs the event loop until the polls reach n, 20 s at most.
void runUntil(const int& polls, int n) {
  QDeadlineTimer deadline(20000);
  while (polls < n && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Runs the event loop for a while, for polls that should not come.
void runFor(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

}  // namespace

TEST(PollWake, AJobArrivingOrLeavingWakesAPoll) {
  tolvane::test::app();
  TempDir t;
  int polls = 0;
  PollWake wake([&] { ++polls; });
  ASSERT_TRUE(wake.watch(t.path()));
  runFor(100);
  EXPECT_EQ(polls, 0) << "nothing happened";
  t.write("tolvane.ps", "%!PS\r\n");
  runUntil(polls, 1);
  EXPECT_GE(polls, 1);
  runFor(100);
  int before = polls;
  std::filesystem::rename(t / "tolvane.ps", t / "Step1.ps");
  runUntil(polls, before + 1);
  EXPECT_GT(polls, before) << "a job taken away wakes a poll too: the next one may now come";
}

TEST(PollWake, RequestsCloseTogetherMakeOnePoll) {
  tolvane::test::app();
  int polls = 0;
  PollWake wake([&] { ++polls; });
  wake.pollIn(50);
  wake.pollIn(0);
  wake.pollIn(0);
  wake.pollIn(5000);
  runUntil(polls, 1);
  runFor(200);
  EXPECT_EQ(polls, 1) << "the sooner request stands for the others, the later one is covered";
}

TEST(PollWake, AFolderThatIsNotThereCanNotBeWatched) {
  tolvane::test::app();
  TempDir t;
  PollWake wake([] {});
  EXPECT_FALSE(wake.watch(t / "missing"));
}
