/*
 * waitForChildEnd polls a pidfd of the child, together with the descriptor of pending end signals.
 * It falls back to lookEvery10ms, which probes with waitid and naps through poll, when no pidfd
 * can be opened for a child that exists or when poll fails other than by a signal. childEndsWithin
 * repeats that wait, ignoring end signals, until its deadline. endChild builds on it to escalate
 * from SIGTERM to SIGKILL, then reaps through waitForExit.
 */
#include "platform/linux/support/ChildWait.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/linux/support/EndSignals.h"
#include "platform/linux/support/Spawn.h"

namespace tolvane {

namespace {

using Steady = std::chrono::steady_clock;
constexpr int kLookMs = 10;
constexpr int kGraceMs = 2000;

// glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage, so C++
// can't link it: the system call is made directly.
int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

int msUntil(Steady::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
  return static_cast<int>(std::max<long long>(left, 0));
}

// Whether the child has ended, without reaping it; no child to wait for
// counts as ended.
bool hasEnded(pid_t pid) {
  siginfo_t info = {};
  // WNOWAIT leaves the child unreaped for the caller. A waitid failing for any reason but EINTR
  // (no such child, say) counts as ended, while EINTR counts as still running.
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno != EINTR;
  return info.si_pid == pid;
}

// Without process descriptors (an old kernel, a filter on system calls).
ChildWait lookEvery10ms(pid_t pid, int maxMs, pollfd signals) {
  const auto deadline = Steady::now() + std::chrono::milliseconds(std::max(maxMs, 0));
  for (;;) {
    if (hasEnded(pid)) return ChildWait::Ended;
    if (maxMs >= 0 && Steady::now() >= deadline) return ChildWait::StillRuns;
    int slice = maxMs < 0 ? kLookMs : std::min(kLookMs, msUntil(deadline));
    // Without a signal descriptor, poll watches nothing and only sleeps for the slice.
    int ready = ::poll(&signals, signals.fd >= 0 ? 1 : 0, slice);
    if (ready > 0 || (ready < 0 && errno == EINTR)) return ChildWait::Interrupted;
  }
}

}  // namespace

ChildWait waitForChildEnd(pid_t pid, int maxMs, bool wakeOnEndSignals) {
  pollfd signals{wakeOnEndSignals ? endSignalsPending() : -1, POLLIN, 0};
  int fd = pidfdOpen(pid);
  if (fd < 0) return errno == ESRCH ? ChildWait::Ended : lookEvery10ms(pid, maxMs, signals);
  pollfd fds[2] = {{fd, POLLIN, 0}, signals};
  int ready = ::poll(fds, signals.fd >= 0 ? 2 : 1, maxMs < 0 ? -1 : maxMs);
  // errno is saved before close can change it.
  int error = errno;
  ::close(fd);
  if (ready > 0) return fds[0].revents != 0 ? ChildWait::Ended : ChildWait::Interrupted;
  if (ready == 0) return ChildWait::StillRuns;
  return error == EINTR ? ChildWait::Interrupted : lookEvery10ms(pid, maxMs, signals);
}

bool childEndsWithin(pid_t pid, int maxMs) {
  const auto deadline = Steady::now() + std::chrono::milliseconds(maxMs);
  for (;;) {
    // A wait cut short by a signal is resumed with only the time left, so the bound counts from
    // the first call.
    ChildWait w = waitForChildEnd(pid, msUntil(deadline), false);
    if (w == ChildWait::Ended) return true;
    if (w == ChildWait::StillRuns || Steady::now() >= deadline) return false;
  }
}

int endChild(pid_t pid) {
  ::kill(pid, SIGTERM);
  if (!childEndsWithin(pid, kGraceMs)) ::kill(pid, SIGKILL);
  return waitForExit(pid);
}

}  // namespace tolvane
