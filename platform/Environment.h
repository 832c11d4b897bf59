#pragma once
// Environment variables, looked up without regard to case as on Windows.
#include <map>
#include <string>
#include <vector>

namespace tolvane {

class Environment {
 public:
  virtual ~Environment() = default;
  // The value, or the empty text when the variable is not set.
  virtual std::string get(const std::string& name) const = 0;
};

// A fixed set of variables ("NAME=value" entries) plus the Linux defaults for
// the Windows variables that Linux lacks: windir, programfiles, userprofile
// and os. A variable that is set always wins over its default.
class SystemEnvironment : public Environment {
 public:
  explicit SystemEnvironment(std::vector<std::string> entries);
  static SystemEnvironment fromProcess();
  std::string get(const std::string& name) const override;

 private:
  std::string lookup(const std::string& name) const;
  std::string linuxDefault(const std::string& folded) const;
  std::vector<std::string> entries_;
};

// Plain variables for tests: no defaults.
class FakeEnvironment : public Environment {
 public:
  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);
  std::string get(const std::string& name) const override;

 private:
  std::map<std::string, std::string> vars_;  // by folded name
};

// The per-user program-files folder of Linux: $XDG_DATA_HOME/tolvane/programs.
std::string defaultProgramFiles(const Environment& env);

}  // namespace tolvane
