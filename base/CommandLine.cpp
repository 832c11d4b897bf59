/*
 * Converts between one command-line text and its list of arguments under the quoting rules the
 * header gives. splitArguments scans the text once, keeping a flag for an open group and counting
 * each run of backslashes. joinArguments writes each argument so that splitArguments returns it
 * unchanged. The two functions share no state.
 */
#include "CommandLine.h"

namespace tolvane {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}

std::vector<std::string> splitArguments(std::string_view s) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (true) {
    while (i < s.size() && isBlank(s[i])) ++i;
    if (i >= s.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < s.size() && (quoted || !isBlank(s[i]))) {
      if (s[i] == '\\') {
        std::size_t n = 0;
        while (i < s.size() && s[i] == '\\') ++n, ++i;
        if (i < s.size() && s[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2) {
            arg.push_back('"');
            ++i;
          }
        } else {
          arg.append(n, '\\');
        }
      } else if (s[i] == '"') {
        // Inside a group, two marks in a row give one literal mark, and the group stays open.
        if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
          arg.push_back('"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.push_back(s[i++]);
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::string joinArguments(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) {
    if (!out.empty()) out.push_back(' ');
    bool needsQuotes = a.empty() || a.find_first_of(" \t") != std::string::npos;
    // An argument with a mark but no blank is written without surrounding quotes; only its marks
    // are escaped.
    if (!needsQuotes && a.find('"') == std::string::npos) {
      out += a;
      continue;
    }
    if (needsQuotes) out.push_back('"');
    std::size_t slashes = 0;
    for (char c : a) {
      if (c == '\\') {
        ++slashes;
      } else if (c == '"') {
        // The backslashes just before a mark are doubled, and one more escapes the mark itself.
        out.append(slashes + 1, '\\');
        slashes = 0;
      } else {
        slashes = 0;
      }
      out.push_back(c);
    }
    if (needsQuotes) {
      // Trailing backslashes are doubled before the closing mark, or the reader would take the
      // mark as literal.
      out.append(slashes, '\\');
      out.push_back('"');
    }
  }
  return out;
}

}  // namespace tolvane
