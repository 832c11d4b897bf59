/*
 * Forks a child that runs the work, then polls it with waitpid on the given clock. A child that
 * overruns gets SIGTERM, then SIGKILL.
 */
#include "LimitedChild.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace tolvane {

namespace {

constexpr int kGraceMs = 1000;

// The child's status once it has ended; nullopt while it runs.
std::optional<int> reaped(pid_t child) {
  int status = 0;
  pid_t r = ::waitpid(child, &status, WNOHANG);
  if (r == 0) return std::nullopt;
  // A waitpid failure yields -1, which the status >= 0 check keeps from being read as an exit
  // status.
  return r < 0 ? -1 : status;
}

bool waitFor(pid_t child, Clock& clock, std::int64_t until, int pollMs, int& status) {
  for (;;) {
    if (auto s = reaped(child)) {
      status = *s;
      return true;
    }
    if (clock.nowMs() >= until) return false;
    clock.sleep(pollMs);
  }
}

}  // namespace

ChildOutcome runLimited(const std::function<int()>& work, Clock& clock, int limitMs, int pollMs) {
  // Flushing before fork keeps buffered output from being written twice, once by each process.
  std::cout.flush();
  std::cerr.flush();
  pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    int status = work();
    std::cout.flush();
    std::cerr.flush();
    ::_exit(status);
  }
  ChildOutcome outcome;
  int status = 0;
  if (!waitFor(child, clock, clock.nowMs() + limitMs, pollMs, status)) {
    outcome.timedOut = true;
    ::kill(child, SIGTERM);
    if (!waitFor(child, clock, clock.nowMs() + kGraceMs, pollMs, status)) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    return outcome;
  }
  if (status >= 0 && WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  return outcome;
}

}  // namespace tolvane
