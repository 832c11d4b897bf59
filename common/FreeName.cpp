#include "FreeName.h"

#include <cerrno>
#include <optional>
#include <unordered_set>

#include "base/Paths.h"
#include "base/TextCase.h"

namespace tolvane {

namespace {

// The names of the folder, folded, read once for the whole search: a folder
// of many files is not looked through again for every number and for the
// PDF's name. Where it can't be listed each name is asked after instead.
// The claim itself still refuses a name taken meanwhile.
class TakenNames {
 public:
  TakenNames(const Files& files, const std::string& folder) : files_(files) {
    auto names = files.entries(folder);
    if (!names) return;
    folded_.emplace();
    for (const std::string& n : *names) folded_->insert(foldCase(n));
  }
  bool has(const std::string& path) const {
    return folded_ ? folded_->count(foldCase(baseName(path))) > 0 : files_.exists(path);
  }

 private:
  const Files& files_;
  std::optional<std::unordered_set<std::string>> folded_;
};

bool taken(const TakenNames& names, const std::string& path, FreeNameRule rule) {
  if (names.has(path)) return true;
  return rule == FreeNameRule::NameAndPdf && names.has(path.substr(0, path.size() - 3) + ".pdf");
}

}  // namespace

Result<std::string> claimFreeName(const Files& files, const std::string& folder,
                                  const std::function<std::string(int)>& nameFor,
                                  const std::function<Status(const std::string& path)>& claim, FreeNameRule rule) {
  const TakenNames names(files, folder);
  for (int n = 1; n <= kMostNumberedName; ++n) {
    const std::string path = joinPath(folder, nameFor(n));
    if (taken(names, path, rule)) continue;
    Status claimed = claim(path);
    if (claimed) return path;
    if (claimed.failure().errorNumber != EEXIST) return claimed.failure();
  }
  return failure("find a free name in", folder, EEXIST);
}

}  // namespace tolvane
