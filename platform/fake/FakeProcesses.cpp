/*
 * Simulates tasks for tests. start records each call and gives a started task either a count of
 * checks left or, with a clock, an end time in ms. isRunning, waitFor, stop and exitStatus read
 * and advance that state. finish runs the onStart action of a task whose work was put off to its
 * end. run and startDetached only record their arguments and answer what the test set.
 */
#include "FakeProcesses.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "base/CommandLine.h"

namespace tolvane {

Result<TaskId> FakeProcesses::start(const std::vector<std::string>& argv, WindowStyle style, Lifetime lifetime,
                                    TempFolder temp) {
  // Ids are 1000 plus the number of starts so far, refused ones included, so the first start gets
  // 1001 and no id repeats.
  TaskId id = 1000 + static_cast<TaskId>(started_.size() + 1);
  // Recorded before the refusal check, so a refused start still shows in started().
  started_.push_back({argv, joinArguments(argv), style, lifetime, id, temp});
  if (!behaviour_.starts) return failure("start", argv.empty() ? "" : argv[0], ENOENT);
  bool timed = behaviour_.runsForMs >= 0;
  if (timed && !clock_) throw std::logic_error("a task that runs for a time needs the fake's clock (useClock)");
  if (timed) endsAt_[id] = clock_->nowMs() + behaviour_.runsForMs;
  // For a timed task, remaining_ holds 1 while it runs (0 when it ends at once) and endsAt_ holds
  // its end. For a counted task it holds the checks left: runsForChecks 2 makes isRunning answer
  // true twice.
  bool endsAtOnce = timed ? behaviour_.runsForMs == 0 : behaviour_.runsForChecks == 0;
  remaining_[id] = timed ? (endsAtOnce ? 0 : 1) : behaviour_.runsForChecks;
  // A task that ends at once does its work now; any other keeps its arguments until finish.
  if (endsAtOnce && behaviour_.onStart) behaviour_.onStart(argv);
  else if (behaviour_.onStart) pendingCommand_[id] = argv;
  return id;
}

// The task does its work just before it ends.
void FakeProcesses::finish(TaskId task) {
  // Marked ended before the work runs, so an onStart that asks about the task finds it ended.
  remaining_[task] = 0;
  auto pending = pendingCommand_.find(task);
  if (pending == pendingCommand_.end()) return;
  // Copied out and erased before the call, so the deferred command runs at most once.
  std::vector<std::string> argv = pending->second;
  pendingCommand_.erase(pending);
  if (behaviour_.onStart) behaviour_.onStart(argv);
}

// For a task counted in ms: whether its time is up (and then it ends).
bool FakeProcesses::endedByNow(TaskId task) {
  auto it = remaining_.find(task);
  // An unknown task, or one already at 0, counts as ended.
  if (it == remaining_.end() || it->second == 0) return true;
  auto end = endsAt_.find(task);
  if (end == endsAt_.end() || clock_->nowMs() < end->second) return false;
  finish(task);
  return true;
}

bool FakeProcesses::isRunning(TaskId task) {
  ++checks_;
  auto it = remaining_.find(task);
  if (it == remaining_.end()) return false;
  // A timed task is judged only by the clock; the check uses up nothing.
  if (endsAt_.count(task)) return !endedByNow(task);
  if (it->second > 0) {
    // The check that brings the count to 0 still answers true and runs the task's work; the next
    // check answers false.
    if (--it->second == 0) finish(task);
    return true;
  }
  return false;
}

bool FakeProcesses::waitFor(TaskId task, int maxMs) {
  waits_.push_back(maxMs);
  if (!clock_) throw std::logic_error("waiting for a task needs the fake's clock (useClock)");
  if (endedByNow(task)) return true;
  const std::int64_t now = clock_->nowMs();
  // A negative maxMs waits 0. Example: now 100, maxMs 50, the task ends at 120 and an action is
  // due at 110: wake = min(150, 120) = 120, then clamp(110, 100, 120) = 110. The clock sleeps 10
  // ms and the task is still running. The clamp keeps an overdue action from moving the wake
  // before now.
  std::int64_t wake = now + std::max(maxMs, 0);
  if (auto end = endsAt_.find(task); end != endsAt_.end()) wake = std::min(wake, end->second);
  if (auto due = clock_->nextDue()) wake = std::clamp(*due, now, wake);  // a signal breaks the wait
  if (wake > now) clock_->sleep(static_cast<int>(wake - now));
  if (endsAt_.count(task)) return endedByNow(task);
  // A task counted in checks spends exactly one check per wait, here at the wait's end.
  return !isRunning(task);
}

void FakeProcesses::stop(TaskId task) {
  // A timed task's state is brought up to date first, so one whose time is already up is not
  // recorded as stopped.
  if (endsAt_.count(task)) endedByNow(task);
  auto it = remaining_.find(task);
  if (it == remaining_.end() || it->second == 0) return;
  it->second = 0;
  // Dropping the deferred command means a stopped task's onStart work never runs.
  pendingCommand_.erase(task);
  stoppedStatus_[task] = 143;
  stopped_.push_back(task);
}

std::optional<int> FakeProcesses::exitStatus(TaskId task) {
  if (endsAt_.count(task)) endedByNow(task);
  auto it = remaining_.find(task);
  // No status while the task still runs, or for an id never started.
  if (it == remaining_.end() || it->second > 0) return std::nullopt;
  // A stopped task's 143 takes precedence over the behaviour's exit status.
  if (auto s = stoppedStatus_.find(task); s != stoppedStatus_.end()) return s->second;
  return behaviour_.exitStatus;
}

Status FakeProcesses::startDetached(const std::vector<std::string>& argv) {
  detached_.push_back(argv);
  if (!detachedStarts) return failure("start", argv.empty() ? "" : argv[0], ENOENT);
  return Status::done();
}

RunResult FakeProcesses::run(const std::vector<std::string>& argv, int limitMs, TempFolder temp) {
  runs_.push_back(argv);
  runLimits_.push_back(limitMs);
  runTemps_.push_back(temp);
  return runResult_;
}

std::optional<std::string> FakeProcesses::find(const std::string& name) const {
  auto it = programs_.find(name);
  if (it == programs_.end()) return std::nullopt;
  return it->second;
}

}  // namespace tolvane
