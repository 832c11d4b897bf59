#include "FakeProcesses.h"

#include <cerrno>

#include "base/CommandLine.h"

namespace tolvane {

Result<TaskId> FakeProcesses::start(const std::string& commandLine, WindowStyle style, Lifetime lifetime) {
  TaskId id = 1000 + static_cast<TaskId>(started_.size() + 1);
  started_.push_back({commandLine, style, lifetime, id});
  if (!behaviour_.starts) {
    auto named = [this](const std::string& c) { return find(c).has_value(); };
    return failure("start", splitProgram(commandLine, named).program, ENOENT);
  }
  remaining_[id] = behaviour_.runsForChecks;
  if (behaviour_.runsForChecks == 0 && behaviour_.onStart) behaviour_.onStart(commandLine);
  else if (behaviour_.onStart) pendingCommand_[id] = commandLine;
  return id;
}

bool FakeProcesses::isRunning(TaskId task) {
  ++checks_;
  auto it = remaining_.find(task);
  if (it == remaining_.end()) return false;
  if (it->second > 0) {
    if (--it->second == 0 && pendingCommand_.count(task)) {
      // The task does its work just before it ends.
      if (behaviour_.onStart) behaviour_.onStart(pendingCommand_[task]);
      pendingCommand_.erase(task);
    }
    return true;
  }
  return false;
}

void FakeProcesses::stop(TaskId task) {
  auto it = remaining_.find(task);
  if (it == remaining_.end() || it->second == 0) return;
  it->second = 0;
  pendingCommand_.erase(task);
  stoppedStatus_[task] = 143;
  stopped_.push_back(task);
}

std::optional<int> FakeProcesses::exitStatus(TaskId task) {
  auto it = remaining_.find(task);
  if (it == remaining_.end() || it->second > 0) return std::nullopt;
  if (auto s = stoppedStatus_.find(task); s != stoppedStatus_.end()) return s->second;
  return behaviour_.exitStatus;
}

Status FakeProcesses::startDetached(const std::vector<std::string>& argv) {
  detached_.push_back(argv);
  if (!detachedStarts) return failure("start", argv.empty() ? "" : argv[0], ENOENT);
  return Status::done();
}

RunResult FakeProcesses::run(const std::vector<std::string>& argv) {
  runs_.push_back(argv);
  return runResult_;
}

std::optional<std::string> FakeProcesses::find(const std::string& name) const {
  auto it = programs_.find(name);
  if (it == programs_.end()) return std::nullopt;
  return it->second;
}

}  // namespace tolvane
