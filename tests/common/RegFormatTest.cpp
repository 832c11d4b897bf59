#include <gtest/gtest.h>

#include "base/RegFormat.h"

#include <QString>

using namespace tolvane;

namespace {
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
  const RegKey* k = t.find("HKEY_LOCAL_MACHINE", "software\\afpl ghostscript\\7.04");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->value("gs_dll")->data, std::string("C:\\gs\\gs7.04\\bin\\gsdll32.dll\0", 29));
  EXPECT_EQ(k->value("")->data, std::string("default \"quoted\"\0", 17));
  EXPECT_EQ(k->value("Count")->type, REG_DWORD);
  EXPECT_EQ(k->value("Count")->data, std::string("\x0a\x01\x00\x00", 4));
  EXPECT_EQ(k->value("Blob")->data, "\x01\x02\xff");
  EXPECT_EQ(k->value("Path")->type, 2u);
  EXPECT_EQ(k->value("Path")->data, std::string("%\0\0", 3));
}

TEST(RegFormat, ReadsUtf16ExportsOfVersionFive) {
  std::string utf8 = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Ü]\r\n\"v\"=\"ä\"\r\n";
  QString q = QString::fromStdString(utf8);
  std::string bytes = "\xFF\xFE";
  for (QChar c : q) {
    bytes.push_back(static_cast<char>(c.unicode() & 0xFF));
    bytes.push_back(static_cast<char>(c.unicode() >> 8));
  }
  auto t = parse(bytes);
  const RegKey* k = t.find("HKEY_CURRENT_USER", "software\\ü");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->value("v")->data, std::string("ä\0", 3));
}

TEST(RegFormat, DeletionLines) {
  RegistryTree t = parse("REGEDIT4\n[HKEY_CURRENT_USER\\A\\B]\n\"x\"=\"1\"\n\"y\"=\"2\"\n[HKEY_CURRENT_USER\\C]\n");
  auto r = applyRegText("REGEDIT4\n[-HKEY_CURRENT_USER\\A]\n[HKEY_CURRENT_USER\\C]\n\"z\"=\"3\"\n\"z\"=-\n", t);
  ASSERT_TRUE(std::holds_alternative<std::monostate>(r));
  EXPECT_FALSE(t.find("HKEY_CURRENT_USER", "A"));
  ASSERT_TRUE(t.find("HKEY_CURRENT_USER", "C"));
  EXPECT_FALSE(t.find("HKEY_CURRENT_USER", "C")->value("z"));
}

TEST(RegFormat, ErrorsNameTheirLine) {
  struct Case { const char* text; int line; };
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
  k->setValue("GS_DLL", {REG_SZ, std::string("C:\\gs\\\"q\"\0", 10)});
  k->setValue("", {REG_SZ, std::string("def\0", 4)});
  k->setValue("multi", {REG_SZ, std::string("a\r\nb\0", 5)});
  k->setValue("nonul", {REG_SZ, "raw"});
  k->setValue("dw", {REG_DWORD, std::string("\x01\x00\x00\x80", 4)});
  k->setValue("bin", {REG_BINARY, std::string("\x00\xff", 2)});
  k->setValue("ms", {REG_MULTI_SZ, std::string("a\0\0", 3)});
  t.create("HKEY_CURRENT_USER", "Empty\\Key");
  t.root("HKEY_CURRENT_USER")->setValue("atroot", {REG_SZ, std::string("r\0", 2)});
  std::string text = toRegText(t);
  EXPECT_EQ(text.rfind("REGEDIT4\r\n", 0), 0u);
  EXPECT_NE(text.find("\"GS_DLL\"=\"C:\\\\gs\\\\\\\"q\\\"\"\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"dw\"=dword:80000001"), std::string::npos);
  EXPECT_NE(text.find("\"bin\"=hex:00,ff"), std::string::npos);
  EXPECT_NE(text.find("\"ms\"=hex(7):61,00,00"), std::string::npos);
  RegistryTree back = parse(text);
  EXPECT_EQ(toRegText(back), text);
  EXPECT_TRUE(back.find("HKEY_CURRENT_USER", "Empty\\Key"));
  EXPECT_EQ(back.find("HKEY_LOCAL_MACHINE", "Software\\AFPL Ghostscript")->name(), "AFPL Ghostscript");
  EXPECT_EQ(back.root("HKEY_CURRENT_USER")->value("atroot")->data, std::string("r\0", 2));
}
