#include "TitleRule.h"

#include <algorithm>
#include <string_view>

#include "base/TextCase.h"
#include "base/Utf8.h"

namespace tolvane {

namespace {

std::string before(const std::string& t, char c) { return t.substr(0, t.find(c)); }
std::string afterLast(const std::string& t, char c) {
  auto p = t.rfind(c);
  return p == std::string::npos ? t : t.substr(p + 1);
}
std::string cutEnds(std::string t) { return before(before(before(t, '\r'), '\n'), '.'); }
std::string cutPath(std::string t) { return afterLast(afterLast(t, ':'), '/'); }

}  // namespace

std::string postScriptStringText(const std::string& inside) {
  std::string out;
  for (std::size_t i = 0; i < inside.size(); ++i) {
    char c = inside[i];
    if (c != '\\' || i + 1 == inside.size()) {
      out.push_back(c);  // a backslash at the very end stays
      continue;
    }
    char e = inside[++i];
    switch (e) {
      case 'n': out.push_back('\n'); continue;
      case 'r': out.push_back('\r'); continue;
      case 't': out.push_back('\t'); continue;
      case 'b': out.push_back('\b'); continue;
      case 'f': out.push_back('\f'); continue;
      case '\r':  // a backslash at a line end continues the string
        if (i + 1 < inside.size() && inside[i + 1] == '\n') ++i;
        continue;
      case '\n': continue;
      default: break;
    }
    if (e >= '0' && e <= '7') {
      int v = e - '0';
      for (int k = 0; k < 2 && i + 1 < inside.size() && inside[i + 1] >= '0' && inside[i + 1] <= '7'; ++k)
        v = v * 8 + (inside[++i] - '0');
      out.push_back(static_cast<char>(v & 0xFF));
      continue;
    }
    out.push_back(e);  // \\, \(, \) and any other escaped character
  }
  return out;
}

std::string decodePostScriptString(const std::string& s) {
  if (s.empty() || s[0] != '(') return s;
  int depth = 1;
  std::size_t end = 1;
  for (; end < s.size(); ++end) {
    if (s[end] == '\\') {
      if (end + 1 < s.size()) ++end;
    } else if (s[end] == '(') {
      ++depth;
    } else if (s[end] == ')' && --depth == 0) {
      break;
    }
  }
  // An unclosed string runs to the end of the line.
  return postScriptStringText(s.substr(1, end - 1));
}

namespace {

void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Windows-1252 from 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr unsigned kWindows1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A text cut at a byte count may end inside a character: that character goes.
void dropCutCharacter(std::string& t) {
  std::size_t i = t.size(), continuations = 0;
  while (i > 0 && continuations < 3 && (static_cast<unsigned char>(t[i - 1]) & 0xC0) == 0x80) --i, ++continuations;
  if (i == 0) return;
  auto lead = static_cast<unsigned char>(t[i - 1]);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (continuations + 1 < length) t.resize(i - 1);
}

}  // namespace

std::string utf8OrWindows1252(const std::string& bytes) {
  if (isValidUtf8(bytes)) return bytes;
  std::string out;
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    appendUtf8(out, c >= 0x80 && c < 0xA0 ? kWindows1252[c - 0x80] : c);
  }
  return out;
}

std::string jobNameFromTitleLine(const std::string& line, CutOrder order) {
  auto p = lowerAscii(line).find("title");
  std::string t = p == std::string::npos || p + 7 >= line.size() ? "" : line.substr(p + 7);
  t = decodePostScriptString(t);
  t = order == CutOrder::Single ? cutPath(cutEnds(t)) : cutEnds(cutPath(t));
  // The cuts are at ASCII bytes, which are the same in either encoding.
  t = utf8OrWindows1252(t);
  if (t.empty()) t = kFallbackJobStem;
  return t + ".ps";
}

bool isPlaceholderTitle(const std::string& title) {
  return title.empty() || title == "(stdin)" || title == "Untitled" || title == "(Untitled)";
}

std::string jobNameFromTitle(const std::string& title, CutOrder order) {
  std::string t = order == CutOrder::Single ? cutPath(cutEnds(title)) : cutEnds(cutPath(title));
  t = utf8OrWindows1252(t);
  if (t.empty()) t = kFallbackJobStem;
  return t + ".ps";
}

std::string titleOfTitleLine(const std::string& line) {
  auto p = lowerAscii(line).find("title");
  std::string t = p == std::string::npos || p + 7 >= line.size() ? "" : line.substr(p + 7);
  return trimmed(utf8OrWindows1252(before(before(decodePostScriptString(t), '\r'), '\n')));
}

std::optional<std::string> findTitleLine(LineReader& in, const std::function<void()>& lineWithoutTitle) {
  std::string tail;  // the end of the line so far, where the word may begin
  bool ended = false;
  while (auto part = in.nextPart(ended, kTitleWindow)) {
    std::string text = tail + *part;
    auto p = findNoCase(text, "title");
    if (p != std::string::npos) {
      text.erase(0, p);
      while (!ended && text.size() < kTitleWindow) {
        auto more = in.nextPart(ended, kTitleWindow - text.size());
        if (!more) break;
        text += *more;
      }
      if (!ended || text.size() > kTitleWindow) {  // the window ends inside the line
        text.resize(std::min(text.size(), kTitleWindow));
        dropCutCharacter(text);
      }
      return text;
    }
    if (ended) {
      tail.clear();
      if (lineWithoutTitle) lineWithoutTitle();
    } else {
      tail = text.substr(text.size() - std::min<std::size_t>(text.size(), 4));
    }
  }
  return std::nullopt;
}

namespace {

// The UTF-8 length of a bidirectional control at the start of s, else 0:
// U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069. They
// have no glyph of their own and reorder what follows them: "rtl" U+202E
// "gpj.pdf" shows as "rtlfdp.jpg".
std::size_t bidiControlAt(std::string_view s) {
  auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.size() >= 2 && byte(0) == 0xD8 && byte(1) == 0x9C) return 2;
  if (s.size() < 3 || byte(0) != 0xE2) return 0;
  if (byte(1) == 0x80 && (byte(2) == 0x8E || byte(2) == 0x8F || (byte(2) >= 0xAA && byte(2) <= 0xAE))) return 3;
  if (byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9) return 3;
  return 0;
}

// The UTF-8 length of a control character at the start of s (C0, DEL, C1),
// else 0.
std::size_t controlAt(std::string_view s) {
  auto c = static_cast<unsigned char>(s[0]);
  if (c < 0x20 || c == 0x7F) return 1;
  if (c == 0xC2 && s.size() >= 2 && static_cast<unsigned char>(s[1]) <= 0x9F) return 2;
  return 0;
}

}  // namespace

std::string safeJobName(const std::string& jobName) {
  std::string name;
  for (std::size_t at = 0; at < jobName.size();) {
    std::string_view rest = std::string_view(jobName).substr(at);
    if (std::size_t n = bidiControlAt(rest)) {
      at += n;
    } else if (rest[0] == '\0') {
      ++at;
    } else if (std::size_t n = controlAt(rest)) {
      name.push_back(' ');
      at += n;
    } else {
      name.push_back(rest[0] == '"' ? '\'' : rest[0]);
      ++at;
    }
  }
  std::string stem = name.ends_with(".ps") ? name.substr(0, name.size() - 3) : name;
  // A title of NULs alone would leave ".ps", a hidden file: it is named as
  // an empty title is.
  if (stem.empty()) stem = kFallbackJobStem;
  return cutUtf8(stem, kJobStemLimit) + ".ps";
}

std::string numberedJobName(const std::string& stem, int n) {
  std::string suffix = n <= 1 ? "" : " (" + std::to_string(n) + ")";
  return cutUtf8(stem, kJobStemLimit - std::min(suffix.size(), kJobStemLimit)) + suffix + ".ps";
}

}  // namespace tolvane
