/*
 * Puts a failure into one line of text for messages and logs.
 */
#include "Result.h"

#include <cstring>

namespace tolvane {

std::string Failure::text() const {
  std::string out = operation;
  if (!subject.empty()) out += " " + subject;
  if (errorNumber != 0) out += std::string(": ") + std::strerror(errorNumber);
  // With an error number the detail follows in parentheses, otherwise after a colon.
  if (!detail.empty()) out += (errorNumber != 0 ? " (" + detail + ")" : ": " + detail);
  return out;
}

}  // namespace tolvane
