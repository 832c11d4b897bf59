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

// The length (1 to 4) of the well-formed UTF-8 character that starts at
// s[at]; 0 where none does: a stray continuation byte, an overlong form, a
// surrogate, a code point above U+10FFFF, a character cut off.
std::size_t utf8CharacterAt(std::string_view s, std::size_t at);

// Whether the bytes are well-formed UTF-8 throughout.
bool isValidUtf8(std::string_view s);

// The code points of UTF-8 text; a broken sequence is one U+FFFD.
std::u32string codePoints(std::string_view utf8);

// The character as UTF-16BE in hexadecimal digits, a surrogate pair beyond
// U+FFFF: "00FC", "D83DDE00".
std::string utf16Hex(char32_t c);

}  // namespace tolvane
