/*
 * Starts the converter through ConverterFixture with various command lines and checks the window
 * model it builds. This covers the status text, which controls are enabled, and which options are
 * selected. Also checked: the settings file written when none exists, the Ghostscript found on the
 * PATH, and the auto-run countdown. start returns -1 while the window stays open.
 */
#include <gtest/gtest.h>

#include "ConverterFixture.h"

using namespace tolvane;
using tolvane::test::ConverterFixture;

// The quiet form disables both check boxes, and config disables command1. With AutoRun false,
// check2 stays clear and the clock never sleeps. The quiet form's status repeats the rest of the
// line after two blanks, and quotes and inner blanks in a path are kept.
TEST(ConverterStartup, StatusLineAndEffectsOfEachForm) {
  struct Case { const char* line; const char* status; bool command1, check1, check3, check2; };
  for (auto c : {Case{"", "Keine Datei angegeben! Doppelklicken Sie eine .ps oder .prn Datei, um Tolvane zu starten!",
                      true, true, true, false},
                 Case{"/q /o out.pdf in.ps", "Bearbeite Interleaf-Datei  out.pdf in.ps", true, false, false, false},
                 Case{"/Q /O \"/t/a b.pdf\" \"/t/a b.ps\"", "Bearbeite Interleaf-Datei  \"/t/a b.pdf\" \"/t/a b.ps\"",
                      true, false, false, false},
                 Case{"config", "Tolvane Konfigurieren.", false, true, true, false},
                 Case{"\"/h/Brief.ps\"", "Bearbeite \"/h/Brief.ps\"", true, true, true, false},
                 Case{"/h/Mein Brief.ps", "Bearbeite /h/Mein Brief.ps", true, true, true, false}}) {
    ConverterFixture f;
    f.settingsFile();
    EXPECT_EQ(f.start(c.line), -1) << c.line;
    const auto& m = f.converter->model();
    EXPECT_EQ(m.label1, c.status);
    EXPECT_EQ(m.command1Enabled, c.command1) << c.line;
    EXPECT_EQ(m.check1Enabled, c.check1) << c.line;
    EXPECT_EQ(m.check3Enabled, c.check3) << c.line;
    EXPECT_EQ(m.check2, c.check2) << c.line;
    EXPECT_TRUE(m.visible);
    EXPECT_EQ(f.clock.totalSlept(), 0) << "no countdown without auto-run";
  }
}

// The created file holds the defaults and the gs found on the fake PATH. Options 5, 8 and 12 are
// the ones that set 600, 1.3 and prepress.
TEST(ConverterStartup, AMissingSettingsFileIsCreatedWithTheDefaultsAndTheFoundGhostscript) {
  ConverterFixture f;
  EXPECT_EQ(f.start("\"/h/Brief.ps\""), -1);
  EXPECT_EQ(f.dir.read("windows/Tolvane.ini"),
            "gswin32c = " + (f.dir / "bin/gs") + "\r\nparam = " + kDefaultGsParam +
                "\r\nopenpdf = true\r\nPdfQuality = prepress\r\nPdfVersion = 1.3\r\nPdfFontRes = 600\r\n"
                "PdfImageRes = 600\r\nAutoRun = false\r\nDelPs = true\r\n");
  const auto& m = f.converter->model();
  EXPECT_EQ(m.fontResOption, 5);
  EXPECT_EQ(m.versionOption, 8);
  EXPECT_EQ(m.qualityOption, 12);
  EXPECT_TRUE(m.check1);
  EXPECT_TRUE(m.check3);
}

TEST(ConverterStartup, GhostscriptMissingShowsTextSixAndTheDownloadWindowThenEnds) {
  ConverterFixture f;
  // With gs off the PATH, start ends with kExitNoGhostscript, one information box and one download
  // window. "nicht gefunden" is stored as the path.
  f.processes.removeProgram("gs");
  EXPECT_EQ(f.start("\"/h/Brief.ps\" /a"), kExitNoGhostscript);
  ASSERT_EQ(f.boxes.shown().size(), 1u);
  EXPECT_EQ(f.boxes.shown()[0].text, f.texts(Text::GhostscriptMissing));
  EXPECT_EQ(f.boxes.shown()[0].title, "Tolvane 1.1s Beta8");
  EXPECT_EQ(f.boxes.shown()[0].icon, Icon::Information);
  EXPECT_EQ(f.downloadWindows, 1);
  EXPECT_FALSE(f.converter->model().visible);
  EXPECT_NE(f.dir.read("windows/Tolvane.ini").find("gswin32c = nicht gefunden\r\n"), std::string::npos);
}

TEST(ConverterStartup, AStaleGhostscriptPathIsReplacedForThisRunOnly) {
  ConverterFixture f;
  f.settingsFile("gswin32c = /gone/gswin32c.exe\r\n");
  EXPECT_EQ(f.start("\"/h/Brief.ps\""), -1);
  // The found gs is used in memory while the file keeps the old path.
  EXPECT_EQ(f.converter->settings().GsPath, f.dir / "bin/gs");
  EXPECT_NE(f.dir.read("windows/Tolvane.ini").find("gswin32c = /gone/gswin32c.exe"), std::string::npos);
}

// Ghostscript's entries imported from Windows name a program that can't be
// here; gs on the PATH runs instead, both for a new settings file and for
// one that holds the Windows path.
TEST(ConverterStartup, ImportedWindowsEntriesLeaveGsOnThePathInUse) {
  for (bool settingsFile : {false, true}) {
    ConverterFixture f;
    // Registry and settings entries name a Windows program; neither a box nor a download window
    // appears.
    f.registry.RegWrite("HKLM", "Software\\AFPL Ghostscript\\7.04", "GS_DLL", "C:\\gs\\gs7.04\\bin\\gsdll32.dll");
    if (settingsFile) f.settingsFile("gswin32c = C:\\gs\\gs7.04\\bin\\gswin32c.exe\r\n");
    EXPECT_EQ(f.start("\"/h/Brief.ps\""), -1) << settingsFile;
    EXPECT_EQ(f.downloadWindows, 0) << settingsFile;
    EXPECT_TRUE(f.boxes.shown().empty()) << settingsFile;
    EXPECT_EQ(f.converter->settings().GsPath, f.dir / "bin/gs") << settingsFile;
  }
}

TEST(ConverterStartup, SchlechtIsSelectedFor300DpiAndAcrobat3WhateverTheQuality) {
  ConverterFixture f;
  // 300 with 1.2 selects option 10, the preset that sets exactly those two, while the stored
  // quality stays prepress.
  f.settingsFile("PdfFontRes = 300\r\nPdfVersion = 1.2\r\nPdfQuality = prepress\r\n");
  f.start("\"/h/Brief.ps\"");
  EXPECT_EQ(f.converter->model().qualityOption, 10);
  EXPECT_EQ(f.converter->settings().PdfQuality, "prepress");
}

TEST(ConverterStartup, ValuesThatNoOptionKnowsLeaveTheGroupEmpty) {
  ConverterFixture f;
  // Option 0 means none is selected. "Printer" matches no quality since case counts here, and
  // "yes" leaves check1 clear yet stays stored as is.
  f.settingsFile("PdfFontRes = 72\r\nPdfVersion = 1.7\r\nPdfQuality = Printer\r\nopenpdf = yes\r\n");
  f.start("\"/h/Brief.ps\"");
  const auto& m = f.converter->model();
  EXPECT_EQ(m.fontResOption, 0);
  EXPECT_EQ(m.versionOption, 0);
  EXPECT_EQ(m.qualityOption, 0);
  EXPECT_FALSE(m.check1);
  EXPECT_EQ(f.converter->settings().OpenPdf, "yes");
}

TEST(ConverterStartup, TheAutoRunFormShowsTheTextBeforeTheSwitch) {
  struct Case { const char* line; const char* status; };
  // The status keeps the line up to the first "/a", even inside a name: "/h/da/ata.ps" shows only
  // "/h/da".
  for (auto c : {Case{"\"/h/Mein Brief.ps\" /a", "Bearbeite \"/h/Mein Brief.ps\" "},
                 Case{"/h/da/ata.ps", "Bearbeite /h/da"},
                 Case{"\"/home/alice/Brief.ps\" /a x", "Bearbeite \"/home/alice/Brief.ps\" "}}) {
    ConverterFixture f;
    f.settingsFile();
    // Clearing check2 at time 0 ends the countdown before any conversion starts.
    f.clock.at(0, [&] { f.converter->clickCheck(2, false); });  // stops the countdown at its first step
    EXPECT_EQ(f.start(c.line), -1) << c.line;
    EXPECT_EQ(f.converter->model().label1, c.status);
    EXPECT_TRUE(f.processes.started().empty()) << c.line;
  }
}
