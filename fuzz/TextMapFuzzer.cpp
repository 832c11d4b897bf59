// The cmap of a TrueType program embedded in a PDF that an application (or
// anyone) printed: read for the text maps the converter adds. Whatever the
// bytes, the reading ends, and gives glyphs and characters that a text map
// can hold; the map names each of them once.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/linux/support/TextMaps.h"

using namespace tolvane;
using namespace tolvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string font(reinterpret_cast<const char*>(data), size);
  auto glyphs = glyphCharacters(font);
  for (const auto& [glyph, c] : glyphs) {
    require(glyph > 0 && glyph < 65536, "a glyph number that two bytes can hold, not 0", font);
    require(c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF), "a Unicode character", font);
  }
  const std::string cmap = toUnicodeCMap(glyphs);
  std::size_t entries = 0;
  for (std::size_t at = cmap.find("> <"); at != std::string::npos; at = cmap.find("> <", at + 1)) ++entries;
  require(entries == glyphs.size() + 1, "one entry for each glyph, and the code space", cmap);
  return 0;
}
