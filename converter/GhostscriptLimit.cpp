#include "GhostscriptLimit.h"

namespace tolvane {

std::optional<long> gsTimeoutSeconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  long seconds = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
    if (seconds > kLongestGsTimeoutSeconds) seconds = kLongestGsTimeoutSeconds + 1;  // no overflow, however long
  }
  if (seconds == 0) return std::nullopt;
  return seconds > kLongestGsTimeoutSeconds ? kLongestGsTimeoutSeconds : seconds;
}

}  // namespace tolvane
