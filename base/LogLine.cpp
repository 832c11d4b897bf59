/*
 * Escapes text for a single log line. escapedLine walks it one UTF-8 character at a time. Invalid
 * bytes and control bytes become escapes, and two- or three-byte characters are decoded only to
 * catch C1 controls and the line separators.
 */
#include "base/LogLine.h"

#include <cstdio>

#include "base/Utf8.h"

namespace tolvane {

namespace {

void appendHex(std::string& out, const char* form, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, form, value);
  out += escape;
}

// The code point of a well-formed character of two or three bytes.
unsigned codePointOf(std::string_view c) {
  auto b = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(c[i])); };
  if (c.size() == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
}

}  // namespace

std::string escapedLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8CharacterAt(text, i);
    // Zero means no well-formed character starts here, so only this byte is escaped, and the scan
    // moves on one byte.
    if (length == 0) {
      appendHex(out, "\\x%02X", byte);
      ++i;
      continue;
    }
    std::string_view c = text.substr(i, length);
    i += length;
    if (byte == '\\') out += "\\\\";
    else if (byte == '\n') out += "\\n";
    else if (byte == '\r') out += "\\r";
    else if (byte == '\t') out += "\\t";
    else if (byte < 0x20 || byte == 0x7F) appendHex(out, "\\x%02X", byte);
    else if (length == 1 || length == 4) out += c;
    else if (unsigned cp = codePointOf(c); (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029)
      appendHex(out, "\\u%04X", cp);
    else out += c;
  }
  return out;
}

}  // namespace tolvane
