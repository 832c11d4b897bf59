// Text maps for fonts that show glyphs by number: the characters come from
// the embedded TrueType program's own cmap, and a PDF that CUPS made of a
// text file can be searched and copied from afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ProgramRunner.h"
#include "TempDir.h"
#include "BuiltPdfReader.h"
#include "platform/linux/support/TextMaps.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

void put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v >> 8 & 0xFF));
  s.push_back(static_cast<char>(v & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v >> 16);
  put16(s, v & 0xFFFF);
}

// A TrueType program of one table, cmap, with one subtable.
std::string fontWithSubtable(std::uint32_t platform, std::uint32_t encoding, const std::string& subtable) {
  std::string font;
  put32(font, 0x00010000);
  put16(font, 1);
  put16(font, 16), put16(font, 0), put16(font, 0);
  font += "cmap";
  put32(font, 0);
  put32(font, 28);  // the table follows the directory
  put32(font, 12 + static_cast<std::uint32_t>(subtable.size()));
  put16(font, 0), put16(font, 1);
  put16(font, platform), put16(font, encoding);
  put32(font, 12);
  return font + subtable;
}

struct Segment {
  std::uint32_t first, last, delta;
};

// Format 4 with these segments (idRangeOffset 0) and the closing 0xFFFF one.
std::string format4(std::vector<Segment> segments) {
  segments.push_back({0xFFFF, 0xFFFF, 1});
  const auto n = static_cast<std::uint32_t>(segments.size());
  std::string t;
  put16(t, 4), put16(t, 16 + 8 * n), put16(t, 0);
  put16(t, 2 * n), put16(t, 0), put16(t, 0), put16(t, 0);
  for (const Segment& s : segments) put16(t, s.last);
  put16(t, 0);
  for (const Segment& s : segments) put16(t, s.first);
  for (const Segment& s : segments) put16(t, s.delta);
  for (std::size_t i = 0; i < segments.size(); ++i) put16(t, 0);
  return t;
}

// Format 12 with groups of (first, last, first glyph).
std::string format12(const std::vector<std::vector<std::uint32_t>>& groups) {
  std::string t;
  put16(t, 12), put16(t, 0);
  put32(t, 16 + 12 * static_cast<std::uint32_t>(groups.size())), put32(t, 0);
  put32(t, static_cast<std::uint32_t>(groups.size()));
  for (const auto& g : groups) put32(t, g[0]), put32(t, g[1]), put32(t, g[2]);
  return t;
}

}  // namespace

TEST(TextMaps, GlyphsGetTheCharactersTheFontsCmapGives) {
  // 'A'..'C' on glyphs 3..5; 'ü' on glyph 9; an emoji on glyph 20.
  auto bmp = glyphCharacters(fontWithSubtable(3, 1, format4({{'A', 'C', 0x10000 - 62}, {0xFC, 0xFC, 0x10000 - 243}})));
  EXPECT_EQ(bmp, (std::map<std::uint32_t, char32_t>{{3, U'A'}, {4, U'B'}, {5, U'C'}, {9, U'\u00FC'}}));
  auto full = glyphCharacters(fontWithSubtable(3, 10, format12({{0x41, 0x42, 7}, {0x1F600, 0x1F600, 20}})));
  EXPECT_EQ(full, (std::map<std::uint32_t, char32_t>{{7, U'A'}, {8, U'B'}, {20, U'\U0001F600'}}));
  auto shared = glyphCharacters(fontWithSubtable(3, 1, format4({{'a', 'a', 0x10000 - 90}, {'b', 'b', 0x10000 - 91}})));
  EXPECT_EQ(shared, (std::map<std::uint32_t, char32_t>{{7, U'a'}})) << "the first character of a shared glyph";
}

// A program that is cut short, claims more than it holds, or has no Unicode
// subtable gives no map, and never reads past its end or runs for long.
TEST(TextMaps, DamagedOrForeignProgramsGiveNothing) {
  const std::string good = fontWithSubtable(3, 1, format4({{'A', 'C', 0x10000 - 62}}));
  for (std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{20}, std::size_t{40}, good.size() - 3})
    EXPECT_TRUE(glyphCharacters(good.substr(0, cut)).empty()) << cut;
  EXPECT_TRUE(glyphCharacters(fontWithSubtable(3, 0, format4({{0xF041, 0xF043, 0}}))).empty()) << "a symbol font";
  EXPECT_TRUE(glyphCharacters(fontWithSubtable(1, 0, format4({{'A', 'C', 1}}))).empty()) << "Macintosh only";
  std::string huge = format12({{0, 0x10FFFF, 1}});
  EXPECT_TRUE(glyphCharacters(fontWithSubtable(3, 10, huge)).empty()) << "a group past the most glyphs";
  std::string many;
  put16(many, 12), put16(many, 0), put32(many, 0), put32(many, 0), put32(many, 0xFFFFFFFF);
  EXPECT_TRUE(glyphCharacters(fontWithSubtable(3, 10, many)).empty()) << "more groups than it holds";
}

TEST(TextMaps, TheCMapMapsEachCodeToItsCharacterInUtf16) {
  std::string cmap = toUnicodeCMap({{3, U'A'}, {9, U'\u00FC'}, {20, U'\U0001F600'}});
  EXPECT_NE(cmap.find("3 beginbfchar\n<0003> <0041>\n<0009> <00FC>\n<0014> <D83DDE00>\nendbfchar"), std::string::npos)
      << cmap;
  std::map<std::uint32_t, char32_t> many;
  for (std::uint32_t g = 1; g <= 250; ++g) many[g] = U'a';
  cmap = toUnicodeCMap(many);
  EXPECT_NE(cmap.find("100 beginbfchar"), std::string::npos);
  EXPECT_NE(cmap.find("50 beginbfchar"), std::string::npos) << "in blocks of at most 100";
}

// What CUPS's texttopdf makes of a UTF-8 text: a font by glyph numbers and
// no text map. Written anew with its maps, the text reads out, umlauts too.
TEST(TextMaps, ATextFilesPdfFromCupsBecomesReadable) {
  const std::string filter = "/usr/lib/cups/filter/texttopdf";
  if (!std::filesystem::exists(filter)) GTEST_SKIP() << "CUPS's texttopdf is not installed";
  TempDir t;
  t.write("text.txt", "Erste Zeile\nZweite Zeile mit Grüßen\n");
  ProgramResult made = runInEnvironment({"/bin/sh", "-c", filter + " 1 u t 1 '' \"$0\" > \"$1\"", t / "text.txt",
                                         t / "cups.pdf"},
                                        {{"CHARSET", "utf-8"}, {"PATH", "/usr/bin:/bin"}});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  LinuxPdfDocuments pdf = builtPdfDocuments();
  auto before = pdf.facts(t / "cups.pdf");
  ASSERT_TRUE(before);
  EXPECT_EQ(before->fontsWithoutTextMap, 1);
  EXPECT_EQ(toolOutput({"pdftotext", t / "cups.pdf", "-"}).find("Zweite"), std::string::npos)
      << "texttopdf writes no text map";
  std::ofstream(t / "readable.pdf").close();
  ASSERT_TRUE(pdf.rewrite(t / "cups.pdf", t / "readable.pdf", {.title = std::nullopt, .addTextMaps = true}));
  EXPECT_NE(toolOutput({"pdftotext", t / "readable.pdf", "-"}).find("Zweite Zeile mit Grüßen"), std::string::npos);
  auto after = pdf.facts(t / "readable.pdf");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->fontsWithoutTextMap, 0);
  EXPECT_EQ(after->title, before->title) << "nothing else changes";
}
