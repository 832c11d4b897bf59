#pragma once
// The test form of Environment: the variables the test sets, no defaults.
#include <map>
#include <string>

#include "platform/Environment.h"

namespace tolvane {

// Plain variables for tests: no defaults.
class FakeEnvironment : public Environment {
 public:
  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);
  std::string get(const std::string& name) const override;

 private:
  std::map<std::string, std::string> vars_;  // by folded name
};

}  // namespace tolvane
