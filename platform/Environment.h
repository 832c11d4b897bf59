#pragma once
// Environment variables, looked up without regard to case as on Windows.
#include <string>

namespace tolvane {

class Environment {
 public:
  virtual ~Environment() = default;
  // The value, or the empty text when the variable is not set.
  virtual std::string get(const std::string& name) const = 0;
};

// The per-user program-files folder of Linux: $XDG_DATA_HOME/tolvane/programs.
std::string defaultProgramFiles(const Environment& env);

}  // namespace tolvane
