#pragma once
// The Linux form of Environment: the process's variables, with Linux
// defaults for the Windows variables that Linux lacks.
#include <string>
#include <vector>

#include "platform/Environment.h"
#include "platform/UserFolders.h"

namespace tolvane {

// A fixed set of variables ("NAME=value" entries) plus the Linux defaults for
// the Windows variables that Linux lacks, taken from the user's folders:
// windir, programfiles, userprofile and os. A variable that is set always
// wins over its default.
class LinuxEnvironment : public Environment {
 public:
  LinuxEnvironment(std::vector<std::string> entries, UserFolders folders);
  // The variables of this process, with the folders of its user.
  static LinuxEnvironment fromProcess();
  static LinuxEnvironment fromProcess(UserFolders folders);
  std::string get(const std::string& name) const override;

 private:
  std::string lookup(const std::string& name) const;
  std::string linuxDefault(const std::string& folded) const;
  std::vector<std::string> entries_;
  UserFolders folders_;
};

}  // namespace tolvane
