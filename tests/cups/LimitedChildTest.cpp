// Work in a child process under a hard limit kept by the parent.
#include <gtest/gtest.h>
#include <poll.h>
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

// Work whose first step must end sooner than the whole: a child stalled
// before it is ended at the step's limit.
TEST(LimitedChild, AChildStalledBeforeItsStepIsEndedAtTheStepsLimit) {
  VirtualClock clock;
  ChildOutcome o = runLimited([](const std::function<void()>&) { for (;;) ::pause(); return 0; }, clock, 1000, 60000);
  EXPECT_TRUE(o.timedOut);
  EXPECT_FALSE(o.stepDone);
  EXPECT_GE(clock.nowMs(), 1000);
  EXPECT_LT(clock.nowMs(), 60000);
}

// Once the first step is told, the whole limit counts. The clock's first
// sleep waits (bounded) until the child has told its step, so that the
// parent sees it before the step's limit passes on the virtual clock.
TEST(LimitedChild, AChildPastItsStepGetsTheWholeLimit) {
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  class StepClock : public VirtualClock {
   public:
    explicit StepClock(int fd) : fd_(fd) {}
    void sleep(int ms) override {
      if (fd_ >= 0) {
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, 10000);
        fd_ = -1;
      }
      VirtualClock::sleep(ms);
    }

   private:
    int fd_;
  } clock(told[0]);
  ChildOutcome o = runLimited(
      [&](const std::function<void()>& stepDone) {
        stepDone();
        stepDone();  // a second call does nothing
        ssize_t n = ::write(told[1], "x", 1);
        (void)n;
        for (;;) ::pause();
        return 0;
      },
      clock, 1000, 5000);
  EXPECT_TRUE(o.timedOut);
  EXPECT_TRUE(o.stepDone);
  EXPECT_GE(clock.nowMs(), 5000);
  ::close(told[0]);
  ::close(told[1]);
}

TEST(LimitedChild, AChildThatEndsAfterItsStepGivesItsStatus) {
  SystemClock clock;
  ChildOutcome o = runLimited([](const std::function<void()>& stepDone) { stepDone(); return 6; }, clock, 5000, 60000);
  EXPECT_FALSE(o.timedOut);
  EXPECT_TRUE(o.stepDone);
  EXPECT_EQ(o.exitStatus, std::optional<int>(6));
  o = runLimited([](const std::function<void()>&) { return 5; }, clock, 5000, 60000);
  EXPECT_FALSE(o.stepDone);
  EXPECT_EQ(o.exitStatus, std::optional<int>(5));
}

}  // namespace
