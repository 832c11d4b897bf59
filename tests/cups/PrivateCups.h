#pragma once
// A cupsd of the test's own (root only): its configuration, spool, logs and
// state in a folder of its own, our built backend in its backend folder,
// the system's filters linked, a private socket, Debian's default policy
// (job creation needs no authentication) and, when asked, the shipped
// policy "tolvane" and the queue "Tolvane" on tolvane:/ with Tolvane's PPD
// (cups/Tolvane.ppd) under that policy. Job files are kept a day, as Debian
// keeps them, so that a finished job can be restarted. Stopped and removed
// with this object, whatever happened.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "TempDir.h"

namespace tolvane::test {

// The parts, over the folder root, that the CUPS benchmarks use too
// (through tolvane-testbed), so that they measure the cupsd the tests check.
// The folders and configuration of the cupsd, our built backend in place.
void writePrivateCupsd(const std::string& root, bool tolvanePolicy);
// What the CUPS commands need to talk to that cupsd.
std::map<std::string, std::string> privateCupsClient(const std::string& root);
// Runs a CUPS command (lpadmin, lpstat …) as root against it.
std::string privateCupsCommand(const std::string& root, const std::vector<std::string>& argv, int* status = nullptr);
// Adds the queue "Tolvane" as an administrator would; empty when made,
// else what went wrong.
std::string addTolvaneQueue(const std::string& root, bool tolvanePolicy);

class PrivateCups {
 public:
  struct Options {
    bool tolvanePolicy = true;  // cups/tolvane-policy.conf in cupsd.conf
    bool queue = true;          // the queue "Tolvane", made as an administrator would
  };
  // Starts cupsd and creates the queue; ready() tells whether it worked and
  // problem() why not.
  PrivateCups() : PrivateCups(Options{}) {}
  explicit PrivateCups(Options options);
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  bool ready() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }
  // What the CUPS commands need to talk to this cupsd.
  std::map<std::string, std::string> clientEnv() const { return privateCupsClient(root_.path()); }
  std::string socket() const { return root_ / "run/cups.sock"; }
  std::string errorLog() const;
  // The status the backend returned for a job ("Tolvane-3"), -1 while none.
  int backendStatus(const std::string& jobId) const;
  // Whether the job was completed: its backend ended with status 0.
  bool jobCompleted(const std::string& jobId) const;
  // One more queue on Debian's default policy, with the same device and
  // PPD, that takes jobs but never prints them (stopped). Empty when made,
  // else what went wrong.
  std::string addStoppedQueue(const std::string& name);
  // Runs a CUPS command (lpadmin, lpstat …) as root against this cupsd.
  std::string command(const std::vector<std::string>& argv, int* status = nullptr) const;
  const TempDir& root() const { return root_; }

 private:
  bool start();
  TempDir root_;
  pid_t pid_ = -1;
  std::string problem_;
};

}  // namespace tolvane::test
