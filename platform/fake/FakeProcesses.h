#pragma once
// Processes for tests: records what was started and lets the test say how
// long a task runs and what it does when it ends. A start it is told to
// refuse fails as a missing program does (ENOENT). A stopped task ends at
// once with the status of SIGTERM (143) and does nothing more.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Processes.h"

namespace tolvane {

class FakeProcesses : public Processes {
 public:
  struct Behaviour {
    bool starts = true;
    int runsForChecks = 0;             // isRunning answers true this many times
    int exitStatus = 0;
    std::function<void(const std::string&)> onStart;  // gets the command line
  };
  void setBehaviour(Behaviour b) { behaviour_ = std::move(b); }
  void setRunResult(RunResult r) { runResult_ = std::move(r); }

  Result<TaskId> start(const std::string& commandLine, WindowStyle style, Lifetime lifetime = Lifetime::Own) override;
  bool isRunning(TaskId task) override;
  void stop(TaskId task) override;
  std::optional<int> exitStatus(TaskId task) override;
  Status startDetached(const std::vector<std::string>& argv) override;
  RunResult run(const std::vector<std::string>& argv) override;
  // Finds only the programs that the test named with addProgram.
  std::optional<std::string> find(const std::string& name) const override;
  void addProgram(const std::string& name, const std::string& path) { programs_[name] = path; }
  void removeProgram(const std::string& name) { programs_.erase(name); }

  struct Started {
    std::string commandLine;
    WindowStyle style;
    Lifetime lifetime;
    TaskId id;
  };
  const std::vector<Started>& started() const { return started_; }
  const std::vector<std::vector<std::string>>& detached() const { return detached_; }
  const std::vector<std::vector<std::string>>& runs() const { return runs_; }
  int checks() const { return checks_; }
  // The tasks stopped while they still ran, in order.
  const std::vector<TaskId>& stopped() const { return stopped_; }
  bool detachedStarts = true;

 private:
  Behaviour behaviour_;
  RunResult runResult_;
  std::vector<Started> started_;
  std::vector<std::vector<std::string>> detached_, runs_;
  std::map<TaskId, int> remaining_;
  std::map<TaskId, std::string> pendingCommand_;
  std::map<TaskId, int> stoppedStatus_;
  std::vector<TaskId> stopped_;
  int checks_ = 0;
  std::map<std::string, std::string> programs_;
};

}  // namespace tolvane
