/*
 * Turns the timeout variable's text into seconds through wholeNumber, capped at a week.
 */
#include "GhostscriptLimit.h"

#include "base/Numbers.h"

namespace tolvane {

std::optional<long> gsTimeoutSeconds(const std::string& text) { return wholeNumber(text, kLongestGsTimeoutSeconds); }

}  // namespace tolvane
