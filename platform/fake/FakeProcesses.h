#pragma once
// Processes for tests: records what was started and lets the test say how
// long a task runs and what it does when it ends. A start it is told to
// refuse fails as a missing program does (ENOENT). A stopped task ends at
// once with the status of SIGTERM (143) and does nothing more.
//
// How long a task runs is counted in checks (isRunning answers), or, given
// a clock (useClock), in ms on it. waitFor sleeps on the clock: up to the
// task's end, or maxMs, or the clock's next scheduled action, which stands
// for a signal that breaks the wait; a task counted in checks takes one
// check per wait, at its end.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/fake/VirtualClock.h"
#include "platform/Processes.h"

namespace tolvane {

class FakeProcesses : public Processes {
 public:
  struct Behaviour {
    bool starts = true;
    int runsForChecks = 0;             // isRunning answers true this many times
    int exitStatus = 0;
    std::function<void(const std::vector<std::string>&)> onStart;  // gets the arguments, the program first
    int runsForMs = -1;                // when not negative: ends this long after its start, on the clock
  };
  void useClock(VirtualClock& clock) { clock_ = &clock; }
  void setBehaviour(Behaviour b) { behaviour_ = std::move(b); }
  void setRunResult(RunResult r) { runResult_ = std::move(r); }

  Result<TaskId> start(const std::vector<std::string>& argv, WindowStyle style, Lifetime lifetime = Lifetime::Own,
                       TempFolder temp = TempFolder::Inherited) override;
  bool isRunning(TaskId task) override;
  bool waitFor(TaskId task, int maxMs) override;
  void stop(TaskId task) override;
  std::optional<int> exitStatus(TaskId task) override;
  Status startDetached(const std::vector<std::string>& argv) override;
  RunResult run(const std::vector<std::string>& argv, int limitMs = kNoLimit,
                TempFolder temp = TempFolder::Inherited) override;
  // Finds only the programs that the test named with addProgram.
  std::optional<std::string> find(const std::string& name) const override;
  void addProgram(const std::string& name, const std::string& path) { programs_[name] = path; }
  void removeProgram(const std::string& name) { programs_.erase(name); }

  struct Started {
    std::vector<std::string> argv;
    std::string commandLine;  // the arguments as one text (joinArguments), to show
    WindowStyle style;
    Lifetime lifetime;
    TaskId id;
    TempFolder temp;
  };
  const std::vector<Started>& started() const { return started_; }
  const std::vector<std::vector<std::string>>& detached() const { return detached_; }
  const std::vector<std::vector<std::string>>& runs() const { return runs_; }
  int checks() const { return checks_; }
  // The waits asked for, by their bound in ms.
  const std::vector<int>& waits() const { return waits_; }
  // The limits that runs were given (kNoLimit for none).
  const std::vector<int>& runLimits() const { return runLimits_; }
  // Where the runs were to keep their temporary files.
  const std::vector<TempFolder>& runTemps() const { return runTemps_; }
  // The tasks stopped while they still ran, in order.
  const std::vector<TaskId>& stopped() const { return stopped_; }
  bool detachedStarts = true;

 private:
  Behaviour behaviour_;
  RunResult runResult_;
  std::vector<Started> started_;
  std::vector<std::vector<std::string>> detached_, runs_;
  std::map<TaskId, int> remaining_;
  std::map<TaskId, std::vector<std::string>> pendingCommand_;
  std::map<TaskId, int> stoppedStatus_;
  std::vector<TaskId> stopped_;
  int checks_ = 0;
  std::vector<int> waits_, runLimits_;
  std::vector<TempFolder> runTemps_;
  VirtualClock* clock_ = nullptr;
  std::map<TaskId, std::int64_t> endsAt_;  // the tasks counted in ms
  bool endedByNow(TaskId task);
  void finish(TaskId task);
  std::map<std::string, std::string> programs_;
};

}  // namespace tolvane
