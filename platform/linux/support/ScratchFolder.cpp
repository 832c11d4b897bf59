#include "ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tolvane {

Result<std::unique_ptr<ScratchFolder>> ScratchFolder::create(const std::string& parent, const std::string& prefix) {
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) return failure("make folder", pattern);
  return std::unique_ptr<ScratchFolder>(new ScratchFolder(name.data()));
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;  // a folder that can't go is left: nothing else depends on it
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tolvane
