/*
 * Tests the registry text format: applyRegText reads REGEDIT4 and UTF-16 version 5 exports into a
 * RegistryTree, merging into keys already there and carrying out deletion lines. toRegText writes
 * a tree back as text that reads back to the same text. Malformed lines, broken depth, name and
 * size limits, and files whose new keys would make the store too large are all refused with the
 * number of the offending line. Further tests build trees in code far past the depth limit, and
 * check value order, subkey order and case-folded matching on keys with many values.
 */
#include <gtest/gtest.h>

#include "base/RegFormat.h"

#include <QString>

using namespace tolvane;

namespace {
// Parses text into a fresh tree and records a test failure with the parser's message on error, but
// still returns whatever was built. The message is only evaluated when the expectation fails, so
// std::get never runs on a successful result.
RegistryTree parse(const std::string& text) {
  RegistryTree t;
  auto r = applyRegText(text, t);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(r)) << std::get<RegParseError>(r).message;
  return t;
}
}  // namespace

TEST(RegFormat, ReadsWhatTheRegistryEditorExports) {
  auto t = parse(
      "REGEDIT4\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\AFPL Ghostscript\\7.04]\r\n"
      "\"GS_DLL\"=\"C:\\\\gs\\\\gs7.04\\\\bin\\\\gsdll32.dll\"\r\n"
      "@=\"default \\\"quoted\\\"\"\r\n"
      "\"Count\"=dword:0000010a\r\n"
      "\"Blob\"=hex:01,02,\\\r\n  ff\r\n"
      "\"Path\"=hex(2):25,00,00\r\n"
      "; a comment\r\n");
  // The path is given in lower case and still found, so key lookup ignores case.
  const RegKey* k = t.find("HKEY_LOCAL_MACHINE", "software\\afpl ghostscript\\7.04");
  ASSERT_TRUE(k);
  // String values are stored with their terminating NUL: the 28 characters of the path plus one
  // NUL make 29 bytes.
  EXPECT_EQ(k->value("gs_dll")->data, std::string("C:\\gs\\gs7.04\\bin\\gsdll32.dll\0", 29));
  // @ is the default value, found under the empty name; the escaped quotes come back as plain
  // quotes.
  EXPECT_EQ(k->value("")->data, std::string("default \"quoted\"\0", 17));
  EXPECT_EQ(k->value("Count")->type, REG_DWORD);
  // dword:0000010a is stored little-endian: 0x10a becomes the bytes 0a 01 00 00.
  EXPECT_EQ(k->value("Count")->data, std::string("\x0a\x01\x00\x00", 4));
  // A backslash at the line end continues the hex list on the next line, so 01, 02 and ff join
  // into three bytes.
  EXPECT_EQ(k->value("Blob")->data, "\x01\x02\xff");
  // hex(2) keeps its numeric type 2 and its raw bytes without further decoding.
  EXPECT_EQ(k->value("Path")->type, 2u);
  EXPECT_EQ(k->value("Path")->data, std::string("%\0\0", 3));
}

// Encodes a version 5 export as UTF-16LE with the FF FE byte order mark and checks that keys and
// values come back as UTF-8.
TEST(RegFormat, ReadsUtf16ExportsOfVersionFive) {
  std::string utf8 = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Ü]\r\n\"v\"=\"ä\"\r\n";
  QString q = QString::fromStdString(utf8);
  std::string bytes = "\xFF\xFE";
  for (QChar c : q) {
    // Low byte first makes each 16-bit unit little-endian, matching the FF FE mark.
    bytes.push_back(static_cast<char>(c.unicode() & 0xFF));
    bytes.push_back(static_cast<char>(c.unicode() >> 8));
  }
  auto t = parse(bytes);
  // The key was written as "Ü" and is found as "ü", so case folding reaches beyond ASCII.
  const RegKey* k = t.find("HKEY_CURRENT_USER", "software\\ü");
  ASSERT_TRUE(k);
  // The value is two UTF-8 bytes for "ä" plus the stored NUL.
  EXPECT_EQ(k->value("v")->data, std::string("ä\0", 3));
}

TEST(RegFormat, DeletionLines) {
  RegistryTree t = parse("REGEDIT4\n[HKEY_CURRENT_USER\\A\\B]\n\"x\"=\"1\"\n\"y\"=\"2\"\n[HKEY_CURRENT_USER\\C]\n");
  // Applied over the existing tree: [-...] removes key A together with its subkey B, and "z"=-
  // removes a value set two lines earlier. Key C is left in place.
  auto r = applyRegText("REGEDIT4\n[-HKEY_CURRENT_USER\\A]\n[HKEY_CURRENT_USER\\C]\n\"z\"=\"3\"\n\"z\"=-\n", t);
  ASSERT_TRUE(std::holds_alternative<std::monostate>(r));
  EXPECT_FALSE(t.find("HKEY_CURRENT_USER", "A"));
  ASSERT_TRUE(t.find("HKEY_CURRENT_USER", "C"));
  EXPECT_FALSE(t.find("HKEY_CURRENT_USER", "C")->value("z"));
}

TEST(RegFormat, ErrorsNameTheirLine) {
  struct Case { const char* text; int line; };
  // Lines count from 1 and blank lines count too. The cases are: no header (1), an unknown root
  // (3), an unclosed string (3), a bad dword (3), a value before any key (2), a key line without
  // its bracket (2), and a bad hex byte (3).
  for (auto c : {Case{"not a registry\n", 1}, Case{"REGEDIT4\n\n[HKEY_NOWHERE\\x]\n", 3},
                 Case{"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"v\"=\"unclosed\n", 3},
                 Case{"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"v\"=dword:xyz\n", 3},
                 Case{"REGEDIT4\n\"v\"=\"outside\"\n", 2}, Case{"REGEDIT4\n[HKEY_CURRENT_USER\\x\n", 2},
                 Case{"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"v\"=hex:1,zz\n", 3}}) {
    RegistryTree t;
    auto r = applyRegText(c.text, t);
    ASSERT_TRUE(std::holds_alternative<RegParseError>(r)) << c.text;
    EXPECT_EQ(std::get<RegParseError>(r).line, c.line) << c.text;
  }
}

TEST(RegFormat, WritesAndReadsBackEveryTypeAndSpelling) {
  RegistryTree t;
  RegKey* k = t.create("HKEY_LOCAL_MACHINE", "Software\\AFPL Ghostscript\\7.04");
  // A quote and a backslash inside the data must be escaped in the written text, as the search
  // below checks.
  k->setValue("GS_DLL", {REG_SZ, std::string("C:\\gs\\\"q\"\0", 10)});
  k->setValue("", {REG_SZ, std::string("def\0", 4)});
  k->setValue("multi", {REG_SZ, std::string("a\r\nb\0", 5)});
  // A string value without a trailing NUL must survive the round trip exactly.
  k->setValue("nonul", {REG_SZ, "raw"});
  // The bytes 01 00 00 80 are read little-endian and written as dword:80000001.
  k->setValue("dw", {REG_DWORD, std::string("\x01\x00\x00\x80", 4)});
  k->setValue("bin", {REG_BINARY, std::string("\x00\xff", 2)});
  // A multi-string is written as hex(7) with its raw bytes.
  k->setValue("ms", {REG_MULTI_SZ, std::string("a\0\0", 3)});
  // A key with no values is still written, so it exists after reading the text back.
  t.create("HKEY_CURRENT_USER", "Empty\\Key");
  t.root("HKEY_CURRENT_USER")->setValue("atroot", {REG_SZ, std::string("r\0", 2)});
  std::string text = toRegText(t);
  // rfind from position 0 checks that the text starts with the header.
  EXPECT_EQ(text.rfind("REGEDIT4\r\n", 0), 0u);
  EXPECT_NE(text.find("\"GS_DLL\"=\"C:\\\\gs\\\\\\\"q\\\"\"\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"dw\"=dword:80000001"), std::string::npos);
  EXPECT_NE(text.find("\"bin\"=hex:00,ff"), std::string::npos);
  EXPECT_NE(text.find("\"ms\"=hex(7):61,00,00"), std::string::npos);
  RegistryTree back = parse(text);
  // Writing the reparsed tree must give the same text, so writing and reading form a fixed point.
  EXPECT_EQ(toRegText(back), text);
  EXPECT_TRUE(back.find("HKEY_CURRENT_USER", "Empty\\Key"));
  // The intermediate key keeps the spelling it was created with.
  EXPECT_EQ(back.find("HKEY_LOCAL_MACHINE", "Software\\AFPL Ghostscript")->name(), "AFPL Ghostscript");
  EXPECT_EQ(back.root("HKEY_CURRENT_USER")->value("atroot")->data, std::string("r\0", 2));
}

namespace {
// Builds one key line whose path below the root has levels names: first, then levels-1 names of
// nameLength 'k's. For example, ("d", 3, 1) gives [HKEY_CURRENT_USER\d\k\k] followed by CRLF.
std::string deepKey(const std::string& first, std::size_t levels, std::size_t nameLength) {
  std::string path = "HKEY_CURRENT_USER\\" + first;
  for (std::size_t i = 1; i < levels; ++i) path += "\\" + std::string(nameLength, 'k');
  return "[" + path + "]\r\n";
}
}  // namespace

// Windows' limits hold at import, and a file that breaks one is refused at
// the line that does.
TEST(RegFormat, LimitsOfDepthAndSizeNameTheLine) {
  const std::string head = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n";
  struct Case { std::string text; const char* error; };
  std::string umlauts;
  for (int i = 0; i < 255; ++i) umlauts += "ü";
  // 512 levels pass and 513 fail. 255 "ü" pass because the key name limit counts characters, not
  // their 510 UTF-8 bytes. Value names pass at 16383 characters and fail at 16384. A string of (1
  // << 20) - 1 characters plus its stored NUL is exactly 1048576 bytes and passes, while one more
  // character fails.
  for (const auto& c : std::vector<Case>{
           {"REGEDIT4\r\n\r\n" + deepKey("d", 512, 1), nullptr},
           {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n" + deepKey("d", 513, 1), "key more than 512 levels deep"},
           {head + "[HKEY_CURRENT_USER\\" + umlauts + "]\r\n", nullptr},
           {head + "[HKEY_CURRENT_USER\\x\\" + std::string(256, 'n') + "]\r\n", "key name longer than 255 characters"},
           {head + "\"" + std::string(16383, 'v') + "\"=\"1\"\r\n", nullptr},
           {head + "\"" + std::string(16384, 'v') + "\"=\"1\"\r\n", "value name longer than 16383 characters"},
           {head + "\"v\"=\"" + std::string((1 << 20) - 1, 'd') + "\"\r\n", nullptr},
           {head + "\"v\"=\"" + std::string(1 << 20, 'd') + "\"\r\n", "value data larger than 1 MB"},
       }) {
    RegistryTree t;
    auto r = applyRegText(c.text, t);
    // A null error means the text must be accepted; the message is built only if that expectation
    // fails.
    if (!c.error) {
      EXPECT_TRUE(std::holds_alternative<std::monostate>(r)) << std::get<RegParseError>(r).message;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<RegParseError>(r)) << c.error;
    EXPECT_EQ(std::get<RegParseError>(r).message, c.error);
    EXPECT_EQ(std::get<RegParseError>(r).line, 4) << c.error;
  }
}

// Each key is written with its whole path, so deep chains of long names in a
// small file would make a huge store: the text that new keys add is bounded.
TEST(RegFormat, AFileWhoseKeysWouldMakeAHugeStoreIsRefused) {
  std::string text = "REGEDIT4\r\n\r\n";
  // Each line is only about 130 KB, yet every key along its 512-level chain is written with its
  // whole path.
  for (const char* first : {"a", "b", "c"}) text += deepKey(first, 512, 255);  // 32 MB of key text each
  ASSERT_LT(text.size(), 400000u);
  RegistryTree t;
  auto r = applyRegText(text, t);
  ASSERT_TRUE(std::holds_alternative<RegParseError>(r));
  EXPECT_EQ(std::get<RegParseError>(r).line, 5) << "the third key line";
  EXPECT_EQ(std::get<RegParseError>(r).message, "the new keys would make the store larger than 64 MB");
  // Keys that exist already add nothing.
  RegistryTree again;
  // The same chain three times adds keys only once, so the text is accepted.
  std::string twice = "REGEDIT4\r\n" + deepKey("a", 512, 255) + deepKey("a", 512, 255) + deepKey("a", 512, 255);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(applyRegText(twice, again)));
}

TEST(RegFormat, NoTreeIsBuiltDeeperThanTheLimit) {
  RegistryTree t;
  std::string path;
  // Each "k\\" adds one level, so path reaches exactly kMaxKeyDepth levels, and adding "one more"
  // exceeds it.
  for (std::size_t i = 0; i < kMaxKeyDepth; ++i) path += "k\\";
  EXPECT_TRUE(t.create("HKEY_CURRENT_USER", path));
  EXPECT_FALSE(t.create("HKEY_CURRENT_USER", path + "one more"));
}

// A tree that code built deeper than any file may (it can't come from a
// file) is still written and freed without recursion: the writer stops at
// its bound and the tree goes without overflowing the stack.
TEST(RegFormat, ATreeFarDeeperThanTheLimitIsWrittenAndFreedWithoutRecursion) {
  auto t = std::make_unique<RegistryTree>();
  RegKey* k = t->root("HKEY_CURRENT_USER");
  // ensureChild builds 300000 levels, past the limit that create and the parser enforce.
  for (int i = 0; i < 300000; ++i) k = &k->ensureChild("k");
  k->setValue("deepest", {REG_SZ, std::string("x\0", 2)});
  // With a bound of 1 MiB the writer returns no text once its output would pass the bound.
  EXPECT_FALSE(toRegText(*t, 1 << 20)) << "past its bound";
  auto small = std::make_unique<RegistryTree>();
  RegKey* s = small->root("HKEY_CURRENT_USER");
  for (int i = 0; i < 3000; ++i) s = &s->ensureChild("k");
  // Within a 64 MiB bound the bounded writer must give the same text as the unbounded one.
  auto text = toRegText(*small, std::size_t(64) << 20);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, toRegText(*small));
  std::size_t keys = 0;
  // The first key line starts with the root prefix, and each later one starts after a CRLF with
  // "[". Each of the 3000 nested keys is therefore written as its own section.
  for (std::size_t at = text->find("[HKEY_CURRENT_USER\\"); at != std::string::npos; at = text->find("\r\n[", at + 1))
    ++keys;
  EXPECT_EQ(keys, 3000u);
  // The trees are destroyed here, inside the test, so freeing 300000 nested keys must not recurse.
  t.reset();
  small.reset();
}

// Values stay in the order of their first setting (setting one again keeps
// its place and spelling; one removed and set again goes last); subkeys are
// enumerated by their folded names. Names match without regard to case, also
// beyond ASCII, however many a key holds.
TEST(RegFormat, ValuesKeepTheirOrderAndSubkeysTheirFoldedOrder) {
  // Tracing the values: b=5 overwrites B in place and keeps the spelling "B". A=- removes a, so
  // a=6 goes last. ä=7 overwrites Ä. The result is B, Ä, c, a. Tracing the subkeys: Ü\x reuses ü,
  // and [-...\C] removes c, leaving a, B and ü in folded order.
  RegistryTree t = parse(
      "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"1\"\r\n\"B\"=\"2\"\r\n\"Ä\"=\"3\"\r\n\"c\"=\"4\"\r\n"
      "\"b\"=\"5\"\r\n\"A\"=-\r\n\"a\"=\"6\"\r\n\"ä\"=\"7\"\r\n"
      "[HKEY_CURRENT_USER\\K\\ü]\r\n[HKEY_CURRENT_USER\\K\\c]\r\n[HKEY_CURRENT_USER\\K\\B]\r\n"
      "[HKEY_CURRENT_USER\\K\\a]\r\n[HKEY_CURRENT_USER\\K\\Ü\\x]\r\n[-HKEY_CURRENT_USER\\K\\C]\r\n");
  const RegKey* k = t.find("HKEY_CURRENT_USER", "k");
  ASSERT_TRUE(k);
  std::string values, subkeys;
  // substr(0, 1) takes only the first byte of each value's data.
  for (const auto& [name, value] : k->values()) values += name + "=" + value.data.substr(0, 1) + " ";
  // children() is keyed by folded name, so iterating it gives the folded order while name() keeps
  // the original spelling.
  for (const auto& [folded, c] : k->children()) subkeys += c->name() + " ";
  EXPECT_EQ(values, "B=5 Ä=7 c=4 a=6 ");
  EXPECT_EQ(subkeys, "a B ü ");
  EXPECT_TRUE(t.find("HKEY_CURRENT_USER", "K\\Ü\\X"));

  RegKey& many = t.top().ensureChild("HKEY_CURRENT_USER").ensureChild("Many");
  for (int i = 0; i < 20000; ++i) many.setValue("v" + std::to_string(i), {REG_SZ, std::to_string(i)});
  // Removing by the upper-case spelling must find each value among 20000, and the remaining values
  // keep their first-setting order.
  for (int i = 0; i < 20000; i += 2) EXPECT_TRUE(many.removeValue("V" + std::to_string(i)));
  EXPECT_FALSE(many.removeValue("v0")) << "removed already";
  ASSERT_EQ(many.values().size(), 10000u);
  EXPECT_EQ(many.values().front().first, "v1");
  EXPECT_EQ(many.values().back().first, "v19999");
  EXPECT_EQ(many.value("V777")->data, "777");
  EXPECT_FALSE(many.value("v778"));
}
