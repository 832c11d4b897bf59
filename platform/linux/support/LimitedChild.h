#pragma once
// Work done in a child process under a hard limit that the parent keeps: a
// child that stalls (stopped by a signal, stuck on its input or on a disk)
// is ended when the limit passes, and the parent goes on. The child may run
// as another user than the parent, who then can't be stopped by it. The
// child is a worker that Spawn starts (forkWorker): it ends with its parent.
#include <functional>
#include <optional>

#include "base/Result.h"
#include "platform/Clock.h"

namespace tolvane {

struct ChildOutcome {
  bool timedOut = false;  // a limit passed; the child was ended
  bool stepDone = false;  // the child told that its first step was done
  std::optional<int> exitStatus;  // nullopt when the child ended by a signal or never started
  std::optional<Failure> notStarted = std::nullopt;  // why there was no child
};

// Runs work in a forked child, whose return value is its exit status, and
// waits for it, polling on the clock (after 1 ms, 2, 4, ... up to every
// pollMs), at most limitMs. Past the
// limit the child gets SIGTERM (so that it removes what it left half done),
// and SIGKILL a second later; either way it is reaped before this returns
// (unless not even SIGKILL ends it within a bound). nullopt exit status and
// not timed out: the child did not start (notStarted says why) or died of a
// signal.
ChildOutcome runLimited(const std::function<int()>& work, Clock& clock, int limitMs, int pollMs = 20);

// The same with a shorter limit on the work's first step: the child calls
// stepDone() when it has done it (once; later calls do nothing). Until then
// the limit is stepLimitMs, afterwards limitMs counted from the start.
ChildOutcome runLimited(const std::function<int(const std::function<void()>& stepDone)>& work, Clock& clock,
                        int stepLimitMs, int limitMs, int pollMs = 20);

}  // namespace tolvane
