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

}  // namespace tolvane
