/*
 * Finds a program in this executable's own folder and replaces the process with it.
 */
#include "platform/linux/support/SiblingProgram.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace tolvane {

Result<std::string> siblingProgram(const std::string& name) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return failure("find the folder of", "/proc/self/exe", ec.value());
  return (self.parent_path() / name).string();
}

Failure becomeProgram(const std::string& path, char** argv) {
  ::execv(path.c_str(), argv);
  // execv returns only when it fails, so errno still holds its reason.
  return failure("start", path, errno);
}

}  // namespace tolvane
