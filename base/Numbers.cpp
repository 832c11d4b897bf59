/*
 * Parses a positive decimal capped at longest. With longest 100, "99999" is held at 101 after each
 * digit and gives 100.
 */
#include "Numbers.h"

namespace tolvane {

std::optional<long> wholeNumber(const std::string& text, long longest) {
  if (text.empty()) return std::nullopt;
  long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
    if (n > longest) n = longest + 1;  // no overflow, however long
  }
  if (n == 0) return std::nullopt;
  return n > longest ? longest : n;
}

}  // namespace tolvane
