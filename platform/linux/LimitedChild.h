#pragma once
// Work done in a child process under a hard limit that the parent keeps: a
// child that stalls (stopped by a signal, stuck on its input or on a disk)
// is ended when the limit passes, and the parent goes on. The child may run
// as another user than the parent, who then can't be stopped by it.
#include <functional>
#include <optional>

#include "platform/Clock.h"

namespace tolvane {

struct ChildOutcome {
  bool timedOut = false;  // the limit passed; the child was ended
  std::optional<int> exitStatus;  // nullopt when the child ended by a signal
};

// Runs work in a forked child, whose return value is its exit status, and
// waits for it, polling every pollMs on the clock, at most limitMs. Past the
// limit the child gets SIGTERM (so that it removes what it left half done),
// and SIGKILL a second later. nullopt exit status and not timed out: the
// fork failed or the child died of a signal.
ChildOutcome runLimited(const std::function<int()>& work, Clock& clock, int limitMs, int pollMs = 20);

}  // namespace tolvane
