/*
 * Builds pdfmark lines for Ghostscript, writing each title as a literal PostScript string when it
 * is printable ASCII and as hexadecimal UTF-16 otherwise.
 */
#include "PdfMarks.h"

#include "base/Utf8.h"

namespace tolvane {

namespace {

bool printableAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace

std::string postScriptEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Each backslash and parenthesis gets a backslash before it, so a(b) becomes a\(b\).
    if (c == '\\' || c == '(' || c == ')') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string pdfTextString(const std::string& utf8) {
  if (printableAscii(utf8)) return "(" + postScriptEscaped(utf8) + ")";
  // FEFF is the byte-order mark that tells a reader the hex string is UTF-16BE.
  std::string out = "<FEFF";
  for (char32_t cp : codePoints(utf8)) out += utf16Hex(cp);
  return out + ">";
}

std::string titleMark(const std::string& title) { return "[ /Title " + pdfTextString(title) + " /DOCINFO pdfmark"; }

std::string bookmarkMark(const std::string& title) { return "[ /Title " + pdfTextString(title) + " /OUT pdfmark"; }

}  // namespace tolvane
