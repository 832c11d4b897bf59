#pragma once
#include <map>

#include "../Processes.h"

namespace tolvane {

// Processes started with posix_spawn; no shell is ever involved.
class LinuxProcesses : public Processes {
 public:
  explicit LinuxProcesses(std::string pathVariable);
  std::optional<TaskId> start(const std::string& commandLine, WindowStyle style) override;
  bool isRunning(TaskId task) override;
  std::optional<int> exitStatus(TaskId task) override;
  bool startDetached(const std::vector<std::string>& argv) override;
  RunResult run(const std::vector<std::string>& argv) override;

 private:
  void reapDetached();
  std::string path_;
  std::map<TaskId, std::optional<int>> tasks_;
  std::vector<long> detached_;
};

}  // namespace tolvane
