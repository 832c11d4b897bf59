#include "FreeName.h"

#include <cerrno>

#include "base/Paths.h"

namespace tolvane {

namespace {

bool taken(const Files& files, const std::string& path, FreeNameRule rule) {
  if (files.exists(path)) return true;
  return rule == FreeNameRule::NameAndPdf && files.exists(path.substr(0, path.size() - 3) + ".pdf");
}

}  // namespace

Result<std::string> claimFreeName(const Files& files, const std::string& folder,
                                  const std::function<std::string(int)>& nameFor,
                                  const std::function<Status(const std::string& path)>& claim, FreeNameRule rule) {
  for (int n = 1; n <= kMostNumberedName; ++n) {
    const std::string path = joinPath(folder, nameFor(n));
    if (taken(files, path, rule)) continue;
    Status claimed = claim(path);
    if (claimed) return path;
    if (claimed.failure().errorNumber != EEXIST) return claimed.failure();
  }
  return failure("find a free name in", folder, EEXIST);
}

}  // namespace tolvane
