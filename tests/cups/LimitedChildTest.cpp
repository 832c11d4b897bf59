// Work in a child process under a hard limit kept by the parent.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fake/VirtualClock.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/support/LimitedChild.h"

using namespace tolvane;

namespace {

// The virtual clock, whose first sleep waits (bounded) until the child has
// written to a pipe: the parent sees what the child did before a limit
// passes on the virtual clock.
class ClockWaitingFor : public VirtualClock {
 public:
  explicit ClockWaitingFor(int fd) : fd_(fd) {}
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
};

// Work that writes its process id into the pipe, then stalls, with SIGTERM
// ignored or not.
std::function<int()> stallingWork(int fd, bool ignoreTermination) {
  return [fd, ignoreTermination] {
    if (ignoreTermination) ::signal(SIGTERM, SIG_IGN);
    pid_t self = ::getpid();
    ssize_t n = ::write(fd, &self, sizeof self);
    (void)n;
    for (;;) ::pause();
    return 0;
  };
}

// The worker's process id as it wrote it; -1 when it wrote none in time.
pid_t workerId(int fd) {
  pid_t pid = -1;
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 10000) != 1 || ::read(fd, &pid, sizeof pid) != sizeof pid) return -1;
  return pid;
}

TEST(LimitedChild, TheChildsStatusComesBack) {
  LinuxClock clock;
  for (int status : {0, 5, 6}) {
    ChildOutcome o = runLimited([&] { return status; }, clock, 60000);
    EXPECT_FALSE(o.timedOut);
    ASSERT_TRUE(o.exitStatus);
    EXPECT_EQ(*o.exitStatus, status);
  }
}

TEST(LimitedChild, AChildKilledBySignalHasNoStatus) {
  LinuxClock clock;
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

// Past the limit the child is ended and reaped, whether it ends on SIGTERM
// or only on SIGKILL: nothing of it is left behind.
TEST(LimitedChild, AnOverrunningChildIsEndedAndReaped) {
  for (bool ignoresTermination : {false, true}) {
    int ids[2];
    ASSERT_EQ(::pipe(ids), 0);
    ClockWaitingFor clock(ids[0]);
    ChildOutcome o = runLimited(stallingWork(ids[1], ignoresTermination), clock, 5000);
    EXPECT_TRUE(o.timedOut) << ignoresTermination;
    pid_t child = workerId(ids[0]);
    ASSERT_GT(child, 0) << ignoresTermination;
    errno = 0;
    EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1) << ignoresTermination;
    EXPECT_EQ(errno, ECHILD) << ignoresTermination << ": reaped, no longer a child of ours";
    ::close(ids[0]);
    ::close(ids[1]);
  }
}

// A parent killed while its child works takes the child with it: the pipe
// that the child holds open reaches its end. The parent is a process of its
// own here, killed at its first sleep, once the child is at work.
TEST(LimitedChild, AChildEndsWithItsParent) {
  int alive[2];
  ASSERT_EQ(::pipe(alive), 0);
  pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    class DyingClock : public ClockWaitingFor {
     public:
      using ClockWaitingFor::ClockWaitingFor;
      void sleep(int ms) override {
        ClockWaitingFor::sleep(ms);
        ::raise(SIGKILL);
      }
    } clock(alive[0]);
    runLimited(stallingWork(alive[1], false), clock, 60000);
    ::_exit(0);
  }
  ::close(alive[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(parent, &status, 0), parent);
  EXPECT_TRUE(WIFSIGNALED(status));
  pid_t child = workerId(alive[0]);
  ASSERT_GT(child, 0);
  pollfd p{alive[0], POLLIN, 0};
  char byte;
  bool ended = ::poll(&p, 1, 10000) == 1 && ::read(alive[0], &byte, 1) == 0;
  EXPECT_TRUE(ended) << "the child outlived its parent";
  if (!ended) ::kill(child, SIGKILL);
  ::close(alive[0]);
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
  ClockWaitingFor clock(told[0]);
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
  LinuxClock clock;
  ChildOutcome o = runLimited([](const std::function<void()>& stepDone) { stepDone(); return 6; }, clock, 5000, 60000);
  EXPECT_FALSE(o.timedOut);
  EXPECT_TRUE(o.stepDone);
  EXPECT_EQ(o.exitStatus, std::optional<int>(6));
  o = runLimited([](const std::function<void()>&) { return 5; }, clock, 5000, 60000);
  EXPECT_FALSE(o.stepDone);
  EXPECT_EQ(o.exitStatus, std::optional<int>(5));
}

}  // namespace
