#pragma once
// Whole numbers as people write them in a setting.
#include <optional>
#include <string>

namespace tolvane {

// The number that text holds: decimal digits only, at least 1; one beyond
// longest counts as longest, however many digits it has. nullopt for
// anything else (empty, blanks, signs, a fraction, 0).
std::optional<long> wholeNumber(const std::string& text, long longest);

}  // namespace tolvane
