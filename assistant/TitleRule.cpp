/*
 * Turns a job's title line into a job name. The text after "title" is decoded when it is a
 * PostScript string, cut at line ends, at the first dot and at path separators in the chosen
 * order, and given ".ps". safeJobName separately trims any name to a form a file name and command
 * line can hold.
 */
#include "TitleRule.h"

#include "base/TextCase.h"

namespace tolvane {

namespace {

std::string before(const std::string& t, char c) { return t.substr(0, t.find(c)); }
std::string afterLast(const std::string& t, char c) {
  auto p = t.rfind(c);
  return p == std::string::npos ? t : t.substr(p + 1);
}
// Each cut keeps what comes before the first match: "a.b\r" gives "a".
std::string cutEnds(std::string t) { return before(before(before(t, '\r'), '\n'), '.'); }
// Keeps what follows the last colon, then the last slash: "C:/x/y" gives "y".
std::string cutPath(std::string t) { return afterLast(afterLast(t, ':'), '/'); }

}  // namespace

std::string decodePostScriptString(const std::string& s) {
  if (s.empty() || s[0] != '(') return s;
  std::string out;
  // The opening parenthesis counts as depth 1; nested unescaped pairs raise and lower it, and the
  // matching close returns.
  int depth = 1;
  for (std::size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) return out;
    } else if (c == '\\' && i + 1 < s.size()) {
      char e = s[++i];
      switch (e) {
        case 'n': out.push_back('\n'); continue;
        case 'r': out.push_back('\r'); continue;
        case 't': out.push_back('\t'); continue;
        case 'b': out.push_back('\b'); continue;
        case 'f': out.push_back('\f'); continue;
        case '\r':  // a backslash at a line end continues the string
          if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
          continue;
        case '\n': continue;
        default: break;
      }
      if (e >= '0' && e <= '7') {
        int v = e - '0';
        // Reads up to three octal digits in all: "\101" gives byte 65. The mask drops bits above
        // eight, so "\777" gives 255.
        for (int k = 0; k < 2 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7'; ++k) v = v * 8 + (s[++i] - '0');
        out.push_back(static_cast<char>(v & 0xFF));
        continue;
      }
      out.push_back(e);  // \\, \(, \) and any other escaped character
      continue;
    }
    out.push_back(c);
  }
  return out;  // an unclosed string runs to the end of the line
}

std::string jobNameFromTitleLine(const std::string& line, CutOrder order) {
  auto p = lowerAscii(line).find("title");
  // Skips "title" and the two characters after it. When nothing is left, the name falls back to
  // "NewPDF".
  std::string t = p == std::string::npos || p + 7 >= line.size() ? "" : line.substr(p + 7);
  t = decodePostScriptString(t);
  // The order changes the result: "a.b/c" gives "a" when Single and "c" when Collecting.
  t = order == CutOrder::Single ? cutPath(cutEnds(t)) : cutEnds(cutPath(t));
  if (t.empty()) t = "NewPDF";
  return t + ".ps";
}

std::string safeJobName(const std::string& jobName) {
  std::string name;
  for (char c : jobName) {
    if (c == '"') name.push_back('\'');
    else if (c != '\0') name.push_back(c);
  }
  constexpr std::size_t kMax = 255;
  if (name.size() <= kMax) return name;
  std::string ext = ".ps";
  std::size_t keep = kMax - ext.size();
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;  // not inside a character
  return name.substr(0, keep) + ext;
}

}  // namespace tolvane
