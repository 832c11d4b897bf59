#include "platform/linux/support/LimitedChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/linux/support/ChildWait.h"
#include "platform/linux/support/Spawn.h"

namespace tolvane {

namespace {

constexpr int kGraceMs = 1000;
constexpr int kKilledBoundMs = 5000;

// The child's status once it has ended; nullopt while it runs.
std::optional<int> reaped(pid_t child) {
  int status = 0;
  pid_t r = ::waitpid(child, &status, WNOHANG);
  if (r == 0) return std::nullopt;
  return r < 0 ? -1 : status;
}

// The parent's end of the pipe on which the child tells its first step.
struct StepPipe {
  int read = -1, write = -1;
  bool done = false;
  bool poll() {
    char byte;
    if (!done && read >= 0 && ::read(read, &byte, 1) == 1) done = true;
    return done;
  }
};

// Looks after 1 ms, then twice as long each time up to pollMs: the usual
// hand-over is over within a few ms, and its end is seen at once, not at the
// end of a whole pollMs.
bool waitFor(pid_t child, Clock& clock, std::int64_t start, int stepLimitMs, int limitMs, int pollMs, StepPipe& step,
             int& status) {
  for (int nap = 1;; nap = std::min(nap * 2, std::max(pollMs, 1))) {
    if (auto s = reaped(child)) {
      step.poll();
      status = *s;
      return true;
    }
    std::int64_t until = start + (step.poll() ? limitMs : std::min(stepLimitMs, limitMs));
    if (clock.nowMs() >= until) return false;
    clock.sleep(std::min(nap, std::max(pollMs, 1)));
  }
}

// Ends a child past its limit: SIGTERM, so that it removes what it left
// half done, and SIGKILL after the grace. A child that not even SIGKILL
// ends within kKilledBoundMs (stuck in the kernel on a dead disk) is left to
// the system, so that the parent still goes on.
void endOverrun(pid_t child, Clock& clock, int pollMs) {
  ::kill(child, SIGTERM);
  StepPipe none;
  int status = 0;
  if (waitFor(child, clock, clock.nowMs(), kGraceMs, kGraceMs, pollMs, none, status)) return;
  ::kill(child, SIGKILL);
  if (childEndsWithin(child, kKilledBoundMs)) ::waitpid(child, &status, 0);
}

}  // namespace

ChildOutcome runLimited(const std::function<int()>& work, Clock& clock, int limitMs, int pollMs) {
  return runLimited([&](const std::function<void()>&) { return work(); }, clock, limitMs, limitMs, pollMs);
}

ChildOutcome runLimited(const std::function<int(const std::function<void()>& stepDone)>& work, Clock& clock,
                        int stepLimitMs, int limitMs, int pollMs) {
  StepPipe step;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    step.read = ends[0];
    step.write = ends[1];
  }
  auto child = forkWorker(
      [&] {
        int& told = step.write;
        return work([&told] {
          if (told < 0) return;
          ssize_t written = ::write(told, "1", 1);
          (void)written;  // a parent that can't read it only keeps the shorter limit
          ::close(told);
          told = -1;
        });
      },
      {.name = "limited work", .closeInChild = {step.read}});
  if (step.write >= 0) ::close(step.write);
  ChildOutcome outcome;
  if (!child) {
    if (step.read >= 0) ::close(step.read);
    outcome.notStarted = child.failure();
    return outcome;
  }
  int status = 0;
  std::int64_t start = clock.nowMs();
  bool ended = waitFor(*child, clock, start, stepLimitMs, limitMs, pollMs, step, status);
  outcome.stepDone = step.done;
  if (!ended) {
    outcome.timedOut = true;
    endOverrun(*child, clock, pollMs);
  } else if (status >= 0 && WIFEXITED(status)) {
    outcome.exitStatus = WEXITSTATUS(status);
  }
  if (step.read >= 0) ::close(step.read);
  return outcome;
}

}  // namespace tolvane
