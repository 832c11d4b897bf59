// Work in a child process under a hard limit kept by the parent.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "platform/fake/VirtualClock.h"
#include "platform/linux/LimitedChild.h"
#include "platform/linux/SystemClock.h"

using namespace tolvane;

namespace {

TEST(LimitedChild, TheChildsStatusComesBack) {
  SystemClock clock;
  for (int status : {0, 5, 6}) {
    ChildOutcome o = runLimited([&] { return status; }, clock, 60000);
    EXPECT_FALSE(o.timedOut);
    ASSERT_TRUE(o.exitStatus);
    EXPECT_EQ(*o.exitStatus, status);
  }
}

TEST(LimitedChild, AChildKilledBySignalHasNoStatus) {
  SystemClock clock;
  ChildOutcome o = runLimited([] { ::raise(SIGKILL); return 0; }, clock, 60000);
  EXPECT_FALSE(o.timedOut);
  EXPECT_FALSE(o.exitStatus);
}

TEST(LimitedChild, AStalledChildIsEndedAtTheLimit) {
  VirtualClock clock;
  ChildOutcome o = runLimited([] { for (;;) ::pause(); return 0; }, clock, 5000);
  EXPECT_TRUE(o.timedOut);
  EXPECT_GE(clock.nowMs(), 5000);
}

TEST(LimitedChild, AChildThatIgnoresTerminationIsKilled) {
  VirtualClock clock;
  ChildOutcome o = runLimited([] { ::signal(SIGTERM, SIG_IGN); for (;;) ::pause(); return 0; }, clock, 1000);
  EXPECT_TRUE(o.timedOut);
}

}  // namespace
