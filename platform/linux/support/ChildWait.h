#pragma once
// Waiting for a child process to end without asking again and again: the
// kernel's descriptor of the process (pidfd) is waited on with poll(), so
// the wait sleeps until the child ends, the bound passes or a signal comes.
#include <sys/types.h>

namespace tolvane {

enum class ChildWait { Ended, StillRuns, Interrupted };

// Waits at most maxMs (a negative bound: as long as it takes) for a child of
// ours that has not been reaped; it is not reaped here. Ended also when
// there is no such child to wait for. Interrupted when a signal was handled
// meanwhile, or, with wakeOnEndSignals, when one of EndSignals waits to be
// delivered, so that the caller may see to it. Where the system gives no
// process descriptors, it looks every 10 ms instead.
ChildWait waitForChildEnd(pid_t pid, int maxMs, bool wakeOnEndSignals = true);

// Whether the child ends within maxMs; signals don't break this wait.
bool childEndsWithin(pid_t pid, int maxMs);

// Ends a child that may still run: SIGTERM, and SIGKILL when it has not
// ended within 2 s; reaps it and gives its exit status.
int endChild(pid_t pid);

}  // namespace tolvane
