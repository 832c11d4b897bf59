/*
 * Drives the converter's window after start: option buttons, quality presets pressed by mouse or
 * selected by key, check boxes, and the save, about and cancel buttons. It checks how each event
 * changes the in-memory settings, the window model and the saved Tolvane.ini.
 */
#include <gtest/gtest.h>

#include "ConverterFixture.h"

using namespace tolvane;
using tolvane::test::ConverterFixture;

TEST(WindowEvents, OptionsSetResolutionAndVersion) {
  ConverterFixture f;
  f.settingsFile();
  f.start("\"/h/Brief.ps\"");
  auto& c = *f.converter;
  struct Case { int option; std::string Settings::*field; const char* value; };
  // Options 4 to 6 set font resolution to 300, 1200 and 600; options 7 to 9 set version 1.2, 1.3
  // and 1.4. Each group ends back on its default.
  for (auto x : {Case{4, &Settings::PdfFontRes, "300"}, Case{6, &Settings::PdfFontRes, "1200"},
                 Case{5, &Settings::PdfFontRes, "600"}, Case{7, &Settings::PdfVersion, "1.2"},
                 Case{9, &Settings::PdfVersion, "1.4"}, Case{8, &Settings::PdfVersion, "1.3"}}) {
    c.selectOption(x.option);
    EXPECT_EQ(c.settings().*x.field, x.value) << x.option;
  }
}

TEST(WindowEvents, QualityPresetsActOnTheMousePress) {
  ConverterFixture f;
  f.settingsFile();
  f.start("\"/h/Brief.ps\"");
  auto& c = *f.converter;
  struct Case { int option; const char *res, *version, *quality; int resOption, versionOption; };
  // A press sets resolution, version and quality together and moves both option groups to match.
  for (auto x : {Case{10, "300", "1.2", "printer", 4, 7}, Case{11, "600", "1.3", "printer", 5, 8},
                 Case{12, "600", "1.3", "prepress", 5, 8}}) {
    c.pressQuality(x.option);
    EXPECT_EQ(c.settings().PdfFontRes, x.res);
    EXPECT_EQ(c.settings().PdfVersion, x.version);
    EXPECT_EQ(c.settings().PdfQuality, x.quality);
    EXPECT_EQ(c.model().fontResOption, x.resOption);
    EXPECT_EQ(c.model().versionOption, x.versionOption);
  }
  // Option 6 sets 1200, then pressing the already selected preset 12 restores 600.
  c.selectOption(6);
  c.pressQuality(12);
  EXPECT_EQ(c.settings().PdfFontRes, "600") << "pressing the selected Hoch brings the preset back";
  c.selectQuality(11);
  EXPECT_EQ(c.settings().PdfQuality, "prepress") << "a selection by keyboard changes no setting";
  EXPECT_EQ(c.model().qualityOption, 11);
}

TEST(WindowEvents, CheckBoxesAndTheHiddenDeleteBoxTravelIntoTheFile) {
  ConverterFixture f;
  f.settingsFile("DelPs = false\r\n");
  f.start("\"/h/Brief.ps\"");
  auto& c = *f.converter;
  // OpenPdf turns false in memory, but the saved file still says openpdf = true. DelPs = false
  // from the file survives the save.
  c.clickCheck(1, false);
  c.clickCheck(2, true);
  EXPECT_EQ(c.settings().OpenPdf, "false");
  EXPECT_EQ(c.settings().AutoRun, "true");
  EXPECT_EQ(f.run([&] { c.clickCommand3(); }), -1) << "saving outside configuration mode keeps the window";
  std::string text = f.dir.read("windows/Tolvane.ini");
  EXPECT_NE(text.find("\r\nopenpdf = true\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nAutoRun = true\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nDelPs = false\r\n"), std::string::npos);
}

TEST(WindowEvents, SavingAfterTheAutoRunFormStoresTrueAndConfigModeEnds) {
  ConverterFixture f;
  f.settingsFile();
  // In config mode, toggling check2 off and on at time 0 makes the save write AutoRun = true, and
  // saving then ends the run with kExitOk.
  f.clock.at(0, [&] {
    f.converter->clickCheck(2, false);
    f.converter->clickCheck(2, true);
  });
  f.start("config");
  EXPECT_EQ(f.run([&] { f.converter->clickCommand3(); }), kExitOk);
  EXPECT_NE(f.dir.read("windows/Tolvane.ini").find("AutoRun = true"), std::string::npos);
}

TEST(WindowEvents, SavingWritesTheGhostscriptFoundAtStartUp) {
  ConverterFixture f;
  f.settingsFile("gswin32c = /gone/gs\r\n");
  f.start("config");
  f.run([&] { f.converter->clickCommand3(); });
  // The saved path is the gs found at start, not the stale one from the file.
  EXPECT_NE(f.dir.read("windows/Tolvane.ini").find("gswin32c = " + (f.dir / "bin/gs") + "\r\n"), std::string::npos);
}

TEST(WindowEvents, ASettingsFileThatCantBeWrittenIsReported) {
  ConverterFixture f;
  f.settingsFile();
  f.start("config");
  f.env.set("windir", f.dir / "windows");
  std::filesystem::remove(f.dir / "windows/Tolvane.ini");
  // A folder at the file's name makes the write fail. The run still ends with kExitOk, but a
  // warning box names Tolvane.ini.
  std::filesystem::create_directory(f.dir / "windows/Tolvane.ini");  // a folder in the way
  EXPECT_EQ(f.run([&] { f.converter->clickCommand3(); }), kExitOk);
  EXPECT_NE(f.lastMessage().find("Tolvane.ini"), std::string::npos);
  EXPECT_EQ(f.boxes.shown().back().icon, Icon::Warning);
}

TEST(WindowEvents, AboutBox) {
  ConverterFixture f;
  f.settingsFile();
  f.start("\"/h/Brief.ps\"");
  f.converter->clickCommand4();
  EXPECT_EQ(f.lastMessage(), f.texts(Text::About));
  EXPECT_EQ(f.boxes.shown().back().icon, Icon::Information);
  // command2 cancels with kExitCancelled without starting Ghostscript.
  EXPECT_EQ(f.run([&] { f.converter->clickCommand2(); }), kExitCancelled);
  EXPECT_TRUE(f.processes.started().empty());
}
