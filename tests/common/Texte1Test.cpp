/*
 * Checks the table of program texts. Texts are numbered 0 to 100 in languages 1 and 2, filled by
 * TexteLaden for the language in lang, and read with at(number, language). The tests pin exact
 * texts with their blanks, which cells read as empty, how text 9 is built from text 8, the
 * carriage-return layout of the long texts, and that filling twice changes nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/Texte1.h"

using namespace tolvane;

namespace {
// lang is set before filling because text 9 takes text 8 of the language that is current at that
// moment.
Texte1 filled(int lang) {
  Texte1 t;
  t.lang = lang;
  t.TexteLaden();
  return t;
}
// Line breaks in these texts are bare CRs, so counting CRs counts breaks.
int crs(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\r')); }
}  // namespace

// Texts are compared byte for byte, so a leading or trailing blank is part of the text.
TEST(Texte1, LeadingAndTrailingBlanksStandAsListed) {
  Texte1 t = filled(1);
  struct Case { int n, lang; const char* text; };
  for (auto c : {Case{1, 1, "Pfad "}, Case{1, 2, "Directory "}, Case{2, 1, " wurde nicht gefunden! Tolvane Assistent kann nicht gestartet werden!"},
                 Case{24, 1, "Qualität "}, Case{24, 2, "Quality"}, Case{40, 1, "PDF Kompatibilität "},
                 Case{40, 2, "PDF Compatibility "}, Case{55, 1, "Bearbeite Interleaf-Datei "}, Case{55, 2, "Interleaf File "},
                 Case{56, 1, "Bearbeite "}, Case{57, 2, "Create "}, Case{58, 1, " Fertig!"}, Case{73, 1, " wurde erstellt!"},
                 Case{73, 2, " is finished!"}, Case{26, 1, "&Hoch"}, Case{5, 2, "Tolvane 1.1s Beta8"},
                 Case{7, 1, "Fehler beim erzugen des PDF! Kein PDF erstellt."},
                 Case{64, 1, "\\Tolvane\\TolvaneA.exe nicht gefunden"}})
    EXPECT_EQ(t.at(c.n, c.lang), c.text) << "text " << c.n << " language " << c.lang;
}

// Numbers or languages outside the table, unused rows and a table that was never filled all read
// as an empty string.
TEST(Texte1, EmptyRowsAndCellsReadAsEmpty) {
  Texte1 t = filled(1);
  for (int n : {0, 31, 52, 74, 99, 100}) {
    EXPECT_EQ(t.at(n, 1), "") << n;
    EXPECT_EQ(t.at(n, 2), "") << n;
  }
  EXPECT_EQ(t.at(5, 0), "");
  EXPECT_EQ(t.at(101, 1), "");
  EXPECT_EQ(t.at(5, 3), "");
  EXPECT_EQ(Texte1().at(5, 1), "");
}

// Each language's head is followed by text 8 of the filling language, not of its own. So de.at(9,
// 2) is the English head plus the German text 8, and with lang 0 only the heads remain.
TEST(Texte1, TextNineEndsWithTextEightOfTheLanguageCurrentAtFilling) {
  const std::string head1 = "Dieses Programm ist ein Freeware Frontend für AFPL Ghostscript Version 7.xx.\r\r";
  const std::string head2 = "This application is a freeware frontend for AFPL Ghostscript version 7.xx.\r\r";
  Texte1 de = filled(1), en = filled(2), none = filled(0);
  EXPECT_EQ(de.at(9, 1), head1 + de.at(8, 1));
  EXPECT_EQ(de.at(9, 2), head2 + "Doppelklicken Sie eine .ps oder .prn Datei, um eine PDF Datei zu erzeugen!");
  EXPECT_EQ(en.at(9, 1), head1 + "Doubleclick a .ps or a .prn file, to make a PDF File!");
  EXPECT_EQ(none.at(9, 1), head1);
  EXPECT_EQ(none.at(9, 2), head2);
  EXPECT_EQ(de(Text::About), de.at(9, 1)) << "the current language";
}

TEST(Texte1, CarriageReturnsOfTheLongTexts) {
  Texte1 t = filled(1);
  EXPECT_EQ(t.at(6, 1),
            "AFPL Ghostscript 7.xx wurde nicht gefunden. Dieses Paket wird zum erstellen von PDF Dateien gebraucht.\r\r"
            "Laden Sie sich dieses Paket jetzt aus dem Internet!");
  // Texts 65 and 68 each hold exactly two CRs, standing together before the last sentence.
  for (int n : {65, 68}) {
    for (int lang : {1, 2}) {
      const std::string& s = t.at(n, lang);
      EXPECT_EQ(crs(s), 2) << n;
      auto pos = s.find("\r\r");
      ASSERT_NE(pos, std::string::npos);
      EXPECT_EQ(s.find('\r', pos + 2), std::string::npos) << "both CRs stand before the last sentence";
    }
  }
  // The first sentence is 32 characters and the two CRs sit at 32 and 33, so the second sentence
  // starts at 34.
  EXPECT_EQ(t.at(65, 1).substr(0, 32), "Setup wurde erfolgreich beendet.");
  EXPECT_EQ(t.at(65, 1).substr(34), "Wählen Sie unter \"Datei, Drucken\" den Drucker \"Tolvane\", um eine PDF Datei zu erstellen!");
  const std::string& s68 = t.at(68, 1);
  const std::string last = "\rWählen Sie die Anleitung für Ihr Betriebsystem!";
  EXPECT_EQ(s68.substr(s68.size() - last.size()), last);
  EXPECT_NE(s68.find("erstellen. \r\r"), std::string::npos);
}

TEST(Texte1, InstructionTextsNumberTheirStepsWithTheirCrCounts) {
  Texte1 t = filled(1);
  // Splits a text into pairs of a line and the run of CRs after it. The last line gets 0.
  auto split = [](const std::string& s) {
    std::vector<std::pair<std::string, int>> out;  // line, CRs after it
    std::size_t i = 0;
    while (i < s.size()) {
      auto cr = s.find('\r', i);
      std::string line = s.substr(i, cr == std::string::npos ? std::string::npos : cr - i);
      int n = 0;
      i = cr == std::string::npos ? s.size() : cr;
      while (i < s.size() && s[i] == '\r') ++n, ++i;
      out.emplace_back(line, n);
    }
    return out;
  };
  struct Case { int n; std::vector<int> crs; int steps; };
  for (auto c : {Case{69, {1, 3, 1, 1, 2, 2, 2, 0}, 6}, Case{70, {1, 3, 1, 1, 2, 2, 1, 2, 0}, 7}}) {
    for (int lang : {1, 2}) {
      auto lines = split(t.at(c.n, lang));
      ASSERT_EQ(lines.size(), c.crs.size()) << c.n;
      for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].second, c.crs[i]) << c.n << " line " << i + 1;
      EXPECT_EQ(lines[1].first, std::string(51, '_'));
      for (int step = 1; step <= c.steps; ++step)
        EXPECT_EQ(lines[static_cast<std::size_t>(step + 1)].first.substr(0, 3), std::to_string(step) + ". ");
    }
  }
  auto de69 = split(t.at(69, 1));
  EXPECT_EQ(de69[2].first, "1. Start, Einstellung, Drucker ");
  EXPECT_EQ(de69[6].first, "5. Geben Sie 'c:\\programme\\tolvane\\tolvane.ps' ein!");
}

// Filling again leaves every cell as it was, so text 9, for one, does not gain text 8 a second
// time.
TEST(Texte1, FillingTwiceChangesNothing) {
  Texte1 a = filled(1), b = filled(1);
  b.TexteLaden();
  for (int n = 0; n <= 100; ++n)
    for (int l = 0; l <= 2; ++l) EXPECT_EQ(a.at(n, l), b.at(n, l));
}
