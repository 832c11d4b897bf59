#include "CupsOptions.h"

namespace tolvane {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads a name or a value from text at i, up to a blank outside quotes and
// braces (or up to "=" when stopAtEquals), taking quotes and backslashes out.
std::string readWord(const std::string& text, std::size_t& i, bool stopAtEquals) {
  std::string word;
  char quote = 0;
  int braces = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      word += text[i + 1];
      i += 2;
      continue;
    }
    if (quote) {
      if (c == quote) quote = 0;
      else word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (braces == 0 && (blank(c) || (stopAtEquals && c == '='))) {
      break;
    } else {
      if (c == '{') ++braces;
      if (c == '}' && braces > 0) --braces;
      word += c;
    }
    ++i;
  }
  return word;
}

}  // namespace

std::map<std::string, std::string> parseCupsOptions(const std::string& text) {
  std::map<std::string, std::string> options;
  std::size_t i = 0;
  while (i < text.size()) {
    if (blank(text[i])) {
      ++i;
      continue;
    }
    std::string name = readWord(text, i, true);
    std::string value;
    if (i < text.size() && text[i] == '=') {
      ++i;
      value = readWord(text, i, false);
    }
    if (!name.empty()) options[name] = value;
  }
  return options;
}

}  // namespace tolvane
