#pragma once
// Text maps for fonts that have none. A PDF font that shows glyphs by
// number (a Type0 font over an embedded TrueType program, Identity-H) tells
// a reader which character each glyph is only through its ToUnicode map; a
// program such as CUPS's texttopdf leaves that map out, and the text can't
// be searched or copied. The TrueType program itself says which glyph shows
// which character (its cmap table): from it the map is made.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class QPDF;

namespace tolvane {

// Glyph number to character, from a TrueType program's Unicode cmap
// subtable (format 4 or 12); empty when it has none or is damaged. Where
// several characters share a glyph, the first one counts.
std::map<std::uint32_t, char32_t> glyphCharacters(std::string_view trueType);

// A ToUnicode CMap for two-byte codes, each code to its character.
std::string toUnicodeCMap(const std::map<std::uint32_t, char32_t>& codes);

// The fonts of the document to which a text map can be added: Type0 fonts
// with Identity-H over an embedded TrueType program, without a ToUnicode
// map. With add, each gets its map; the number of them.
int addTextMaps(QPDF& pdf, bool add);

}  // namespace tolvane
