#pragma once
// What the backend says. CUPS shows every INFO: and ERROR: line as the
// printer's and the job's state message to every user of the queue
// (lpstat -l -p, lpstat -l -o); DEBUG: lines go to its log only. So the
// backend shows one line per job, chosen by its exit status and the job's
// own options alone: it tells nobody anything about the job's user (whether
// Tolvane is set up for them, whether they are logged in). The reasons go
// to the log.
#include <string>
#include <vector>

#include "BackendStatus.h"
#include "platform/Diagnostics.h"

namespace tolvane {

// The line every user sees for a job that ended with that status; for a
// delivered job it names the page options that were not applied
// (PageOptions.h). A print server in office mode says where the PDF goes
// instead of that it waits for its user.
std::string shownLine(BackendStatus status, const std::vector<std::string>& unapplied = {}, bool office = false);

// Keeps every line for CUPS's log: a line that is not a DEBUG: line already
// becomes one. The work done as the job's user says its lines through it.
class LogOnly : public Diagnostics {
 public:
  explicit LogOnly(Diagnostics& log) : log_(log) {}
  void say(const std::string& line) override;
  void report(const std::string& line) override { say(line); }

 private:
  Diagnostics& log_;
};

}  // namespace tolvane
