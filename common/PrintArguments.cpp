/*
 * Reads the print command's arguments in one pass; options may come in any order, and the rule
 * that --stop stands alone is checked only after the last argument.
 */
#include "PrintArguments.h"

namespace tolvane {

namespace {

// Decimal digits only: no sign, no blanks, no exponent, nothing behind.
std::optional<std::int64_t> seconds(const std::string& text) {
  // More than ten digits is refused before the loop, so n stays below 10^10 and can't overflow;
  // the bound check follows.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > kMaxTimeoutSeconds) return std::nullopt;
  return n;
}

}  // namespace

std::optional<PrintArguments> parsePrintArguments(const std::vector<std::string>& args) {
  PrintArguments a;
  bool haveFile = false, havePrinter = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--timeout") {
      if (i + 1 >= args.size()) return std::nullopt;
      auto s = seconds(args[++i]);
      if (!s) return std::nullopt;
      // A later --timeout replaces an earlier one; 30 becomes 30000 ms.
      a.timeoutMs = *s * 1000;
    } else if (arg == "--printer") {
      if (havePrinter || i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
      a.printer = args[++i];
      havePrinter = true;
    } else if (arg == "--stop") {
      a.stop = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return std::nullopt;
    } else {
      if (haveFile) return std::nullopt;
      a.file = arg;
      haveFile = true;
    }
  }
  if (a.stop && (haveFile || havePrinter)) return std::nullopt;
  return a;
}

}  // namespace tolvane
