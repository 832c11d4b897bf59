#pragma once
// How long one Ghostscript run may take before the converter ends it: a
// generous default, or the seconds in the environment variable
// TOLVANE_GS_TIMEOUT.
#include <optional>
#include <string>

namespace tolvane {

inline constexpr const char* kGsTimeoutVariable = "TOLVANE_GS_TIMEOUT";
inline constexpr long kDefaultGsTimeoutSeconds = 600;
inline constexpr long kLongestGsTimeoutSeconds = 7L * 24 * 3600;  // a week

// The limit that a text sets: a whole number of seconds, at least 1; one
// beyond a week counts as a week. nullopt for anything else (blanks, signs,
// a fraction, 0).
std::optional<long> gsTimeoutSeconds(const std::string& text);

}  // namespace tolvane
