/*
 * Byte-level helpers for UTF-8 text. They cut text without splitting a character, trim it, check
 * each character's encoding, turn text into code points and write a code point as UTF-16
 * hexadecimal. utf8CharacterAt does the strict check for one character, and isValidUtf8 walks the
 * text with it.
 */
#include "base/Utf8.h"

#include <cstdio>

namespace tolvane {

std::string cutUtf8(const std::string& text, std::size_t maxBytes) {
  // Past this point text[maxBytes] exists and is the first byte dropped; for "aü" (61 C3 BC) and
  // maxBytes 2 it is BC, so keep falls to 1 and "a" is returned.
  if (text.size() <= maxBytes) return text;
  std::size_t keep = maxBytes;
  // A byte 10xxxxxx continues a character: the cut goes before its first byte.
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  return text.substr(0, keep);
}

std::string trimmed(std::string_view text, std::string_view blanks) {
  auto first = text.find_first_not_of(blanks);
  // Text made only of blanks, or empty text, gives the empty text.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::size_t utf8CharacterAt(std::string_view s, std::size_t at) {
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};  // below these, a shorter form exists
  if (at >= s.size()) return 0;
  auto c = static_cast<unsigned char>(s[at]);
  // more is the count of continuation bytes that the lead byte announces; 4 marks a byte that
  // can't lead, either a continuation byte or F8 and above.
  std::size_t more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
  if (more == 4 || at + more >= s.size()) return 0;
  // The mask keeps the lead byte's payload bits: 5 for two bytes, 4 for three, 3 for four.
  char32_t cp = more == 0 ? c : c & (0x3F >> more);
  for (std::size_t k = 1; k <= more; ++k) {
    auto d = static_cast<unsigned char>(s[at + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (d & 0x3F);
  }
  // Rejects overlong forms, such as C0 80 for U+0000, which gives 0 below kLeast[1]. It also
  // rejects code points past U+10FFFF from leads F5 to F7, and surrogates.
  if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return more + 1;
}

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t length = utf8CharacterAt(s, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::u32string codePoints(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // Here 9 marks a byte that can't lead; its mask below comes out as 0.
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
    // On a bad sequence only the lead byte is replaced, and decoding resumes at the next byte.
    i += good ? more + 1 : 1;
  }
  return out;
}

namespace {

void appendHex16(std::string& out, unsigned unit) {
  char hex[5];
  // The five-byte buffer holds four hex digits and the NUL.
  std::snprintf(hex, sizeof hex, "%04X", unit & 0xFFFF);
  out += hex;
}

}  // namespace

std::string utf16Hex(char32_t c) {
  std::string out;
  if (c < 0x10000) {
    appendHex16(out, static_cast<unsigned>(c));
  } else {
    // U+1F600 gives v = 0xF600, so the pair is D800|0x3D and DC00|0x200: "D83DDE00".
    const unsigned v = static_cast<unsigned>(c) - 0x10000;
    appendHex16(out, 0xD800 | v >> 10);
    appendHex16(out, 0xDC00 | (v & 0x3FF));
  }
  return out;
}

}  // namespace tolvane
