/*
 * Checks VirtualClock: sleep only moves time forward, an action set with at runs at the first
 * pumpEvents once its time has come, and setLimit makes a wait past the limit throw.
 */
#include <gtest/gtest.h>

#include "platform/fake/VirtualClock.h"

using namespace tolvane;

TEST(VirtualClock, SleepAdvancesTimeAndActionsRunAtTheNextPump) {
  VirtualClock c;
  int ran = 0;
  c.at(50, [&] { ++ran; });
  c.sleep(25);
  c.pumpEvents();
  EXPECT_EQ(ran, 0);
  c.sleep(25);
  EXPECT_EQ(ran, 0);
  c.pumpEvents();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(c.nowMs(), 50);
  EXPECT_EQ(c.totalSlept(), 50);
  EXPECT_EQ(c.pumps(), 2);
}

TEST(VirtualClock, AWaitPastTheLimitStops) {
  VirtualClock c;
  c.setLimit(1000);
  EXPECT_THROW(for (;;) c.sleep(500), std::runtime_error);
}
