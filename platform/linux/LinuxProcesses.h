#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Processes.h"

namespace tolvane {

// The program's path as the system would start it: a name without a slash
// is looked up in the PATH's folders; a path is matched without regard to
// case.
std::optional<std::string> findProgram(const std::string& name, const std::string& pathVariable);

// Processes started with posix_spawn; no shell is ever involved.
class LinuxProcesses : public Processes {
 public:
  explicit LinuxProcesses(std::string pathVariable);
  std::optional<TaskId> start(const std::string& commandLine, WindowStyle style) override;
  bool isRunning(TaskId task) override;
  std::optional<int> exitStatus(TaskId task) override;
  bool startDetached(const std::vector<std::string>& argv) override;
  RunResult run(const std::vector<std::string>& argv) override;
  std::optional<std::string> find(const std::string& name) const override { return findProgram(name, path_); }

 private:
  void reapDetached();
  std::string path_;
  std::map<TaskId, std::optional<int>> tasks_;
  std::vector<long> detached_;
};

}  // namespace tolvane
