/*
 * Gives text maps to PDF fonts from their embedded TrueType programs. addTextMaps walks every
 * object of the document, keeps the Type0 Identity-H fonts without a ToUnicode map, and asks
 * codeCharacters for code-to-character pairs. That reads the descendant font's TrueType program
 * through glyphCharacters, which picks the fullest Unicode cmap subtable and decodes format 4 or
 * 12 with bounds-checked Bytes reads and one shared Budget; a CIDToGIDMap stream, when present, is
 * composed on top. toUnicodeCMap turns the pairs into CMap text, stored as a new stream on the
 * font.
 */
#include "platform/linux/support/TextMaps.h"

// Only qpdf's own smart pointers' newer form, without the warning about the older.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

#include "base/Utf8.h"

namespace tolvane {

namespace {

// Big-endian numbers in a program that may be cut short or damaged: every
// read is checked, and a read past the end gives nothing.
struct Bytes {
  std::string_view b;
  // Written as n <= size - at after at <= size, so at + n is never computed and can't overflow:
  // with size 10, has(8, 2) is true and has(8, 3) false.
  bool has(std::size_t at, std::size_t n) const { return at <= b.size() && n <= b.size() - at; }
  std::uint32_t u16(std::size_t at) const {
    if (!has(at, 2)) return 0;
    // Bytes 0x12 0x34 give 0x1234; a read past the end gives 0, the same as a real zero.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
  }
  // Each half is checked on its own, so a value cut after two bytes keeps its upper half and reads
  // 0 below.
  std::uint32_t u32(std::size_t at) const { return u16(at) << 16 | u16(at + 2); }
};

// Glyph numbers are 16-bit: take rejects anything from here up, and the CIDToGIDMap scan stops
// here.
constexpr std::uint32_t kMostGlyphs = 65536;
// A damaged or hostile program may claim billions of characters: the
// subtable is read for at most this many.
constexpr std::uint32_t kMostSteps = 1u << 21;

struct Budget {
  std::uint32_t left = kMostSteps;
  // Once left reaches zero every call is false; one Budget serves the whole subtable, so all loops
  // stop together.
  bool spend() { return left > 0 && --left > 0; }
};

void take(std::map<std::uint32_t, char32_t>& out, std::uint32_t glyph, std::uint32_t c) {
  // Glyph 0 (the missing glyph), values past Unicode and surrogates are dropped.
  if (glyph == 0 || glyph >= kMostGlyphs || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
  out.emplace(glyph, static_cast<char32_t>(c));  // the first character stays
}

void format4(const Bytes& t, std::size_t at, std::map<std::uint32_t, char32_t>& out, Budget& budget) {
  // Format 4 keeps twice the segment count at offset 6, then endCode from 14, two padding bytes,
  // startCode, idDelta and idRangeOffset. With 3 segments: ends at+14, starts at+22, deltas at+28,
  // ranges at+34.
  const std::uint32_t segments = t.u16(at + 6) / 2;
  const std::size_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                    ranges = deltas + 2 * segments;
  // The idRangeOffset array comes last, so checking it covers the three before it.
  if (!t.has(ranges, 2 * segments)) return;
  for (std::uint32_t s = 0; s < segments; ++s) {
    const std::uint32_t first = t.u16(starts + 2 * s), last = t.u16(ends + 2 * s), delta = t.u16(deltas + 2 * s),
                        range = t.u16(ranges + 2 * s);
    // 0xFFFF is the closing segment's character and is never mapped; last is at most 0xFFFF, so c
    // can't wrap.
    for (std::uint32_t c = first; c <= last && c != 0xFFFF && budget.spend(); ++c) {
      std::uint32_t glyph;
      if (range == 0) {
        // The delta is added modulo 65536: character 0x41 with delta 0xFFFE gives glyph 0x3F.
        glyph = (c + delta) & 0xFFFF;
      } else {
        // The offset counts bytes from this segment's own idRangeOffset entry, then two bytes per
        // character past first.
        const std::size_t where = ranges + 2 * s + range + 2 * (c - first);
        if (!t.has(where, 2)) break;
        glyph = t.u16(where);
        // A 0 from the glyph array stays missing; any other glyph gets the delta too.
        if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
      }
      take(out, glyph, c);
    }
  }
}

void format12(const Bytes& t, std::size_t at, std::map<std::uint32_t, char32_t>& out, Budget& budget) {
  // Format 12 has a 16-byte header with the group count at 12, then 12-byte groups of first
  // character, last character and first glyph; the size is computed in size_t so a huge count
  // can't wrap.
  const std::uint32_t groups = t.u32(at + 12);
  if (!t.has(at + 16, static_cast<std::size_t>(groups) * 12)) return;
  for (std::uint32_t g = 0; g < groups; ++g) {
    const std::size_t group = at + 16 + 12 * static_cast<std::size_t>(g);
    const std::uint32_t first = t.u32(group), last = t.u32(group + 4), glyph = t.u32(group + 8);
    // A reversed group, one past Unicode or one spanning 65536 or more characters is skipped
    // whole.
    if (last < first || last > 0x10FFFF || last - first >= kMostGlyphs) continue;
    for (std::uint32_t c = first; c <= last && budget.spend(); ++c) take(out, glyph + (c - first), c);
  }
}

// The offset of the table with this tag, or 0.
std::size_t tableOffset(const Bytes& t, std::string_view tag) {
  // The table count is at offset 4, then 16-byte records from 12: tag first, offset at +8.
  const std::uint32_t tables = t.u16(4);
  for (std::uint32_t i = 0; i < tables && t.has(12 + 16 * i, 16); ++i)
    if (t.b.substr(12 + 16 * i, 4) == tag) return t.u32(12 + 16 * i + 8);
  return 0;
}

bool isName(QPDFObjectHandle o, const std::string& key, const std::string& name) {
  QPDFObjectHandle v = o.getKey(key);
  return v.isName() && v.getName() == name;
}

std::string streamBytes(QPDFObjectHandle stream) {
  auto data = stream.getStreamData(qpdf_dl_generalized);
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// Glyph to character for the codes of a Type0 font with Identity-H: the
// code is the CID, and the CID the glyph unless a CIDToGIDMap says another.
std::map<std::uint32_t, char32_t> codeCharacters(QPDFObjectHandle font) {
  QPDFObjectHandle kids = font.getKey("/DescendantFonts");
  if (!kids.isArray() || kids.getArrayNItems() != 1) return {};
  QPDFObjectHandle cidFont = kids.getArrayItem(0);
  // Only CIDFontType2, whose program is TrueType, is read; anything else gives no pairs, and
  // addTextMaps skips the font.
  if (!cidFont.isDictionary() || !isName(cidFont, "/Subtype", "/CIDFontType2")) return {};
  QPDFObjectHandle descriptor = cidFont.getKey("/FontDescriptor");
  QPDFObjectHandle program = descriptor.isDictionary() ? descriptor.getKey("/FontFile2") : QPDFObjectHandle();
  if (!program.isStream()) return {};
  const std::string trueType = streamBytes(program);
  std::map<std::uint32_t, char32_t> glyphs = glyphCharacters(trueType);
  QPDFObjectHandle cidToGid = cidFont.getKey("/CIDToGIDMap");
  // Absent or /Identity means the CID is the glyph, so the glyph map is used as it is; any other
  // form gives nothing.
  if (!cidToGid.isStream()) return cidToGid.isNull() || (cidToGid.isName() && cidToGid.getName() == "/Identity")
                                         ? glyphs
                                         : std::map<std::uint32_t, char32_t>{};
  const std::string map = streamBytes(cidToGid);
  const Bytes m{map};
  std::map<std::uint32_t, char32_t> codes;
  // Two big-endian bytes per CID: CID 5 reads its glyph at bytes 10 and 11.
  for (std::uint32_t cid = 0; cid < kMostGlyphs && m.has(2 * cid, 2); ++cid)
    if (auto g = glyphs.find(m.u16(2 * cid)); g != glyphs.end()) codes.emplace(cid, g->second);
  return codes;
}

}  // namespace

std::map<std::uint32_t, char32_t> glyphCharacters(std::string_view trueType) {
  const Bytes t{trueType};
  std::map<std::uint32_t, char32_t> out;
  const std::size_t cmap = tableOffset(t, "cmap");
  if (cmap == 0 || !t.has(cmap, 4)) return out;
  // The fullest Unicode subtable: Windows UCS-4, Windows BMP, then Unicode.
  std::size_t best = 0;
  int bestRank = 0;
  // The cmap header keeps the subtable count at +2, then 8-byte records: platform, encoding, and
  // an offset from the cmap start.
  for (std::uint32_t i = 0, n = t.u16(cmap + 2); i < n && t.has(cmap + 4 + 8 * i, 8); ++i) {
    const std::size_t record = cmap + 4 + 8 * i;
    const std::uint32_t platform = t.u16(record), encoding = t.u16(record + 2);
    const std::size_t at = cmap + t.u32(record + 4);
    const std::uint32_t format = t.u16(at);
    // Only a greater rank replaces the best, so the first subtable of equal rank is kept.
    int rank = platform == 3 && encoding == 10 && format == 12 ? 4
               : platform == 3 && encoding == 1 && format == 4 ? 3
               : platform == 0 && format == 12                 ? 2
               : platform == 0 && format == 4                  ? 1
                                                               : 0;
    if (rank > bestRank && t.has(at, 4)) best = at, bestRank = rank;
  }
  if (bestRank == 0) return out;
  Budget budget;
  // Ranks 4 and 2 are format 12, ranks 3 and 1 format 4, so the format read here picks the
  // decoder.
  if (t.u16(best) == 4) format4(t, best, out, budget);
  else format12(t, best, out, budget);
  return out;
}

std::string toUnicodeCMap(const std::map<std::uint32_t, char32_t>& codes) {
  // The code space of two bytes, 0000 to FFFF, matches Identity-H.
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<std::uint32_t, char32_t>> all(codes.begin(), codes.end());
  // At most 100 entries per bfchar block: 250 pairs make blocks of 100, 100 and 50.
  for (std::size_t from = 0; from < all.size(); from += 100) {
    const std::size_t n = std::min<std::size_t>(100, all.size() - from);
    out += std::to_string(n) + " beginbfchar\n";
    for (std::size_t i = from; i < from + n; ++i) {
      // Codes are below 65536, since take and the CIDToGIDMap scan keep them there.
      out += "<" + utf16Hex(static_cast<char32_t>(all[i].first)) + "> <" + utf16Hex(all[i].second) + ">\n";
    }
    out += "endbfchar\n";
  }
  return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

int addTextMaps(QPDF& pdf, bool add) {
  int fonts = 0;
  // A font that has a ToUnicode map already is left as it is.
  for (QPDFObjectHandle font : pdf.getAllObjects()) {
    if (!font.isDictionary() || !isName(font, "/Type", "/Font") || !isName(font, "/Subtype", "/Type0") ||
        !isName(font, "/Encoding", "/Identity-H") || font.hasKey("/ToUnicode"))
      continue;
    std::map<std::uint32_t, char32_t> codes = codeCharacters(font);
    if (codes.empty()) continue;
    ++fonts;
    // With add false this only counts, and only fonts for which pairs were found.
    if (add) font.replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&pdf, toUnicodeCMap(codes)));
  }
  return fonts;
}

}  // namespace tolvane
