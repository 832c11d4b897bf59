#pragma once
// A user account for one test run (root only): made with a home, used to run
// commands as that user, and removed with everything it started, whatever
// happened.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace tolvane::test {

class ThrowAwayUser {
 public:
  explicit ThrowAwayUser(const std::string& prefix = "tvt");  // the prefix and six random letters
  // One made earlier by another process (a benchmark's), and the
  // distribution folder its Tolvane came from (empty: none).
  struct Existing {
    std::string name, dist;
  };
  explicit ThrowAwayUser(const Existing& existing);
  ~ThrowAwayUser();  // removes the user unless kept
  void keep() { kept_ = true; }
  ThrowAwayUser(const ThrowAwayUser&) = delete;
  ThrowAwayUser& operator=(const ThrowAwayUser&) = delete;

  bool made() const { return uid_ > 0; }
  const std::string& name() const { return name_; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }
  std::string home(const std::string& name = "") const { return home_ + (name.empty() ? "" : "/" + name); }
  // Runs argv as this user with a clean environment of their own (plus env).
  ProgramResult run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                    int timeoutSeconds = 60) const;
  // What run starts: argv as this user, and the whole environment it gets.
  std::vector<std::string> asUser(const std::vector<std::string>& argv) const;
  std::map<std::string, std::string> environment(const std::map<std::string, std::string>& env = {}) const;
  // Installs Tolvane for this user from a distribution folder, unattended,
  // and waits until their assistant runs.
  bool setUpTolvane(const std::string& dist, std::string& problem);
  bool assistantRuns() const;
  void stopAssistant();
  // A file in the user's home, made by root and given to the user.
  void give(const std::string& name, const std::string& bytes) const;

 private:
  std::string name_, home_, dist_;
  void adopt();
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  bool kept_ = false;
};

// A distribution folder made of the built programs, readable by everyone.
class Distribution {
 public:
  Distribution();
  ~Distribution();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tolvane::test
