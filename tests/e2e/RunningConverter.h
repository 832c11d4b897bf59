#pragma once
// The built converter as a running process that a test can signal, and the
// Ghostscript it starts, for the end-to-end tests of how a conversion ends.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace tolvane::test {

class RunningConverter {
 public:
  RunningConverter(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);
  ~RunningConverter();  // kills what still runs
  RunningConverter(const RunningConverter&) = delete;
  RunningConverter& operator=(const RunningConverter&) = delete;

  pid_t pid() const { return pid_; }
  // Waits (at most 60 s) until the converter has a child named gs; its pid, or -1.
  pid_t waitForGhostscript() const;
  void signal(int sig) const;
  // Waits (at most 60 s) for the converter's end; its exit status, or -1.
  int wait();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// Whether a process has ended (gone, or a zombie that nobody reaps), waiting
// at most 10 s for it.
bool ends(pid_t pid);

}  // namespace tolvane::test
