#pragma once
// The Linux form of Processes: programs found on the PATH and started
// through Spawn, each reaped the moment it ends (ReapedChildren).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Processes.h"
#include "platform/linux/support/ReapedChildren.h"
#include "platform/linux/support/ScratchFolder.h"

namespace tolvane {

// The program's path as the system would start it: a name without a slash
// is looked up in the PATH's folders; a path is matched without regard to
// case.
std::optional<std::string> findProgram(const std::string& name, const std::string& pathVariable);

// As findProgram, or why there is nothing to start: operation "start", the
// name, and EACCES when a file of that name is there but can't be run,
// ENOENT when there is none.
Result<std::string> locateProgram(const std::string& name, const std::string& pathVariable);

// Processes started through spawnProcess; no shell is ever involved, and
// every child is reaped as soon as it ends.
class LinuxProcesses : public Processes {
 public:
  explicit LinuxProcesses(std::string pathVariable);
  Result<TaskId> start(const std::vector<std::string>& argv, WindowStyle style, Lifetime lifetime = Lifetime::Own,
                       TempFolder temp = TempFolder::Inherited) override;
  bool isRunning(TaskId task) override;
  bool waitFor(TaskId task, int maxMs) override;
  void stop(TaskId task) override;
  std::optional<int> exitStatus(TaskId task) override;
  Status startDetached(const std::vector<std::string>& argv) override;
  RunResult run(const std::vector<std::string>& argv, int limitMs = kNoLimit,
                TempFolder temp = TempFolder::Inherited) override;
  std::optional<std::string> find(const std::string& name) const override { return findProgram(name, path_); }
  // A notice each time a started task ends (ReapedChildren::onEnded): on
  // another thread, where it may only post an event to the program's own.
  void onTaskEnded(std::function<void()> notice) { children_.onEnded(std::move(notice)); }
  // Changes to this process's environment for every program started
  // detached from now on: a value sets a variable, nullopt leaves it out.
  // For a program that outlives us and should not take on how we run.
  void changeDetachedEnvironment(std::map<std::string, std::optional<std::string>> changes) {
    detachedChanges_ = std::move(changes);
  }

 private:
  Result<std::vector<std::string>> located(std::vector<std::string> argv) const;
  // The task has ended: its own temp folder goes. Returns ended.
  bool forgetTempOnEnd(TaskId task, bool ended);
  std::string path_;
  ReapedChildren children_;
  // The temp folders of the tasks that have one of their own, until their end is seen.
  std::map<TaskId, std::unique_ptr<ScratchFolder>> ownTemp_;
  std::map<std::string, std::optional<std::string>> detachedChanges_;
};

}  // namespace tolvane
