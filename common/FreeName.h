#pragma once
// The first free name of a numbered series in a folder ("Name.ps",
// "Name (2).ps", ...), taken in the same step that puts a file there (a
// move or an exclusive create), so that no file of the user's is written
// over.
#include <functional>
#include <string>

#include "base/Result.h"
#include "platform/Files.h"

namespace tolvane {

// The numbers tried: 1 up to this one.
inline constexpr int kMostNumberedName = 9999;

enum class FreeNameRule {
  NameOnly,    // the name alone must be free
  NameAndPdf,  // the name ends with ".ps", and the PDF's name beside it (".pdf") must be free too
};

// Takes the first name nameFor(1), nameFor(2), ... in the folder for which
// claim(path) succeeds. A name is passed over while it (and by the rule its
// PDF's name) exists in any case, and when the claim fails with EEXIST (taken
// meanwhile); any other failure of the claim ends the search with that
// failure. The path taken; failure("find a free name in", folder, EEXIST)
// when every number is taken.
Result<std::string> claimFreeName(const Files& files, const std::string& folder,
                                  const std::function<std::string(int)>& nameFor,
                                  const std::function<Status(const std::string& path)>& claim,
                                  FreeNameRule rule = FreeNameRule::NameOnly);

}  // namespace tolvane
