#include "PdfMarks.h"

#include <cstdio>

namespace tolvane {

namespace {

bool printableAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// The code points of UTF-8 text; a broken sequence is one U+FFFD.
std::u32string codePoints(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    char32_t cp = more == 0 ? c : c & (0x3F >> more);
    bool good = more < 9 && i + more < s.size();
    for (std::size_t k = 1; good && k <= more; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      good = (d & 0xC0) == 0x80;
      cp = cp << 6 | (d & 0x3F);
    }
    good = good && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(good ? cp : U'\uFFFD');
    i += good ? more + 1 : 1;
  }
  return out;
}

void appendHex16(std::string& out, unsigned unit) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "%04X", unit & 0xFFFF);
  out += hex;
}

}  // namespace

std::string pdfTextString(const std::string& utf8) {
  if (printableAscii(utf8)) {
    std::string out = "(";
    for (char c : utf8) {
      if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
      out.push_back(c);
    }
    return out + ")";
  }
  std::string out = "<FEFF";
  for (char32_t cp : codePoints(utf8)) {
    if (cp < 0x10000) {
      appendHex16(out, static_cast<unsigned>(cp));
    } else {
      unsigned v = static_cast<unsigned>(cp) - 0x10000;
      appendHex16(out, 0xD800 | v >> 10);
      appendHex16(out, 0xDC00 | (v & 0x3FF));
    }
  }
  return out + ">";
}

std::string titleMark(const std::string& title) { return "[ /Title " + pdfTextString(title) + " /DOCINFO pdfmark"; }

std::string bookmarkMark(const std::string& title) { return "[ /Title " + pdfTextString(title) + " /OUT pdfmark"; }

}  // namespace tolvane
