#pragma once
// What the backend says. CUPS shows every INFO: and ERROR: line as the
// printer's and the job's state message to every user of the queue
// (lpstat -l -p, lpstat -l -o); DEBUG: lines go to its log only. So the
// backend shows one line per job, chosen by its outcome and the job's own
// options and data alone: it tells nobody anything about the job's user
// (whether Tolvane is set up for them, whether they are logged in). The
// reasons go to the log.
#include <string>
#include <vector>

#include "BackendStatus.h"
#include "platform/Diagnostics.h"

namespace tolvane {

// The line every user sees for a job that ended with that outcome; for a
// delivered job it names the page options that were not applied
// (PageOptions.h). A print server in office mode says where the PDF goes
// instead of that it waits for its user.
std::string shownLine(BackendStatus status, const std::vector<std::string>& unapplied = {}, bool office = false);

// The backend's own lines to CUPS, through which every line it says goes,
// the child's too: each becomes one line of the backend's making. Text in it
// that came from outside (paths and names from the user's home, titles,
// what a program said) is escaped (base/LogLine.h), so that no byte of it
// ends the line or starts another that cupsd would take as a command
// ("PPD:", "STATE:", "ATTR:"); a line that does not start with one of the
// backend's words ("DEBUG: ", "INFO: ", "ERROR: ") becomes a DEBUG: line.
class CupsLog : public Diagnostics {
 public:
  explicit CupsLog(Diagnostics& out) : out_(out) {}
  void say(const std::string& line) override;
  void report(const std::string& line) override { say(line); }

 private:
  Diagnostics& out_;
};

// The line as CupsLog hands it on.
std::string cupsLine(const std::string& line);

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
