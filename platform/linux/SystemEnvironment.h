#pragma once
#include <string>
#include <vector>

#include "platform/Environment.h"

namespace tolvane {

// A fixed set of variables ("NAME=value" entries) plus the Linux defaults for
// the Windows variables that Linux lacks: windir, programfiles, userprofile
// and os. A variable that is set always wins over its default.
class SystemEnvironment : public Environment {
 public:
  explicit SystemEnvironment(std::vector<std::string> entries);
  // The variables of this process.
  static SystemEnvironment fromProcess();
  std::string get(const std::string& name) const override;

 private:
  std::string lookup(const std::string& name) const;
  std::string linuxDefault(const std::string& folded) const;
  std::vector<std::string> entries_;
};

}  // namespace tolvane
