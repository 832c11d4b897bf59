/*
 * Tests the settings text format. settingsLines renders a Settings as nine "key = value" lines in
 * a fixed order, applySettingsLines parses lines back into fields, and SettingsFile writes those
 * lines with CR LF endings and loads them from disk.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "converter/Settings.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;

// openpdf is always written as true whatever the field holds, and the param line keeps a trailing
// blank.
TEST(Settings, NineLinesInOrderWithOpenPdfAlwaysTrue) {
  Settings s = Settings::defaults("/usr/bin/gs");
  s.OpenPdf = "false";
  EXPECT_EQ(settingsLines(s), (std::vector<std::string>{
                                  "gswin32c = /usr/bin/gs", "param = " + kDefaultGsParam, "openpdf = true",
                                  "PdfQuality = prepress", "PdfVersion = 1.3", "PdfFontRes = 600",
                                  "PdfImageRes = 600", "AutoRun = false", "DelPs = true"}));
  EXPECT_EQ(settingsLines(s)[1].back(), ' ');
}

TEST(Settings, KeyAndValueRules) {
  struct Case { const char* line; std::string Settings::*field; const char* value; };
  // Keys match in any case. AutoRun, DelPs and openpdf values are lowercased, but PdfQuality keeps
  // its case. After " =" exactly one character is dropped, blank or not, so "=1.4" loses its '1'
  // and gives ".4", and trailing blanks stay.
  for (auto c : {Case{"PdfQuality = Printer", &Settings::PdfQuality, "Printer"},
                 Case{"PDFQUALITY = printer", &Settings::PdfQuality, "printer"},
                 Case{"AutoRun = TRUE", &Settings::AutoRun, "true"},
                 Case{"delps = False", &Settings::DelPs, "false"},
                 Case{"openpdf = TRUE", &Settings::OpenPdf, "true"},
                 Case{"PdfFontRes = 600  ", &Settings::PdfFontRes, "600  "},
                 Case{"PdfVersion =1.4", &Settings::PdfVersion, ".4"},
                 Case{"PdfImageRes = ", &Settings::PdfImageRes, ""},
                 Case{"PdfImageRes =", &Settings::PdfImageRes, ""},
                 Case{"gswin32c = /opt/gs 10/bin/gs", &Settings::GsPath, "/opt/gs 10/bin/gs"},
                 Case{"param = -q  -dSAFER ", &Settings::GsParam, "-q  -dSAFER "}}) {
    Settings s;
    applySettingsLines({c.line}, s);
    EXPECT_EQ(s.*c.field, c.value) << c.line;
  }
}

TEST(Settings, UnrecognisedLinesChangeNothing) {
  Settings s = Settings::defaults("/gs");
  Settings before = s;
  // Lines lacking " =" (such as "PdfQuality=printer"), unknown keys and empty lines leave every
  // field as it was.
  applySettingsLines({"", "unknown = x", "PdfQuality=printer x", "PdfQuality=printer", "novalue"}, s);
  EXPECT_EQ(settingsLines(s), settingsLines(before));
}

// The later of two lines for a key wins; fields no line names stay empty.
TEST(Settings, LastLineWinsAndMissingKeysStayEmpty) {
  Settings s;
  applySettingsLines({"PdfVersion = 1.2", "PdfVersion = 1.4", "AutoRun = true"}, s);
  EXPECT_EQ(s.PdfVersion, "1.4");
  EXPECT_EQ(s.AutoRun, "true");
  EXPECT_EQ(s.PdfImageRes, "");
  EXPECT_EQ(s.GsParam, "");
}

TEST(Settings, FileRoundTripWithCrLfAndCreatedFolder) {
  tolvane::test::TempDir t;
  LinuxFiles files;
  SettingsFile file(files, t / "config/tolvane/Tolvane.ini");
  Settings s = Settings::defaults("/usr/bin/gs");
  s.PdfQuality = "printer";
  ASSERT_TRUE(file.write(s));
  std::string text = t.read("config/tolvane/Tolvane.ini");
  // 24 characters: "gswin32c = " (11), "/usr/bin/gs" (11) and "\r\n" (2). The last 14 are "DelPs =
  // true" plus CR LF. write also created the config/tolvane folders.
  EXPECT_EQ(text.substr(0, 24), "gswin32c = /usr/bin/gs\r\n");
  EXPECT_EQ(text.substr(text.size() - 14), "DelPs = true\r\n");
  Settings back;
  ASSERT_TRUE(file.load(back));
  EXPECT_EQ(settingsLines(back), settingsLines(s));
}

TEST(Settings, AFileWithLfLineEndsIsReadLineByLine) {
  tolvane::test::TempDir t;
  t.write("Tolvane.ini", "PdfVersion = 1.4\nAutoRun = true\n");
  LinuxFiles files;
  Settings s;
  ASSERT_TRUE(SettingsFile(files, t / "Tolvane.ini").load(s));
  EXPECT_EQ(s.PdfVersion, "1.4");
  EXPECT_EQ(s.AutoRun, "true");
}

// write fails when a file stands where a parent folder must go, and load fails on a missing file;
// both report false.
TEST(Settings, UnwritableAndUnreadableFilesFail) {
  tolvane::test::TempDir t;
  LinuxFiles files;
  t.write("blocker", "a file where a folder should be");
  EXPECT_FALSE(SettingsFile(files, t / "blocker/Tolvane.ini").write(Settings::defaults("")));
  Settings s;
  EXPECT_FALSE(SettingsFile(files, t / "missing.ini").load(s));
}
