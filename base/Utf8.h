#pragma once
// UTF-8 text as the programs cut, trim and re-encode it: titles that become
// file names, notes, PDF text strings and text maps.
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// The text cut to at most maxBytes bytes, never inside a character.
std::string cutUtf8(const std::string& text, std::size_t maxBytes);

// The text without these characters at either end.
std::string trimmed(std::string_view text, std::string_view blanks = " \t");

// The code points of UTF-8 text; a broken sequence is one U+FFFD.
std::u32string codePoints(std::string_view utf8);

// The character as UTF-16BE in hexadecimal digits, a surrogate pair beyond
// U+FFFF: "00FC", "D83DDE00".
std::string utf16Hex(char32_t c);

}  // namespace tolvane
