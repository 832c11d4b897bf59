/*
 * Tests for the assistant's pure rules, each checked through a table of inputs and expected
 * results: how a job's name is derived from its title line and made safe and short enough, how the
 * collection file is written, how a spool file is checked and copied, and which tray action an
 * event gets. The title tests run strings straight through jobNameFromTitleLine, safeJobName,
 * numberedJobName and utf8OrWindows1252. The findTitleLine and CheckSpoolFile tests write real
 * files into a TempDir and read them back through LinuxFiles.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "TempDir.h"
#include "assistant/Assistant.h"
#include "assistant/CollectionFile.h"
#include "assistant/SpoolCheck.h"
#include "common/TitleRule.h"
#include "common/Layout.h"
#include "common/LineReader.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using tolvane::test::TempDir;

// The name is cut after the last '/' or ':' and before the last dot, and a backslash is not cut
// at. So "C:/Daten/Brief.txt" gives "Brief", and "Bericht Version 1.2" loses only ".2". An empty
// title falls back to "NewPDF", and blanks inside the title are kept.
TEST(TitleRule, TheExamples) {
  struct Case { const char* line; const char* name; };
  for (auto c : {Case{"%%Title: Rechnung 2002.doc", "Rechnung 2002.ps"}, Case{"%%Title: C:/Daten/Brief.txt", "Brief.ps"},
                 Case{"%%Title: Bericht Version 1.2", "Bericht Version 1.ps"}, Case{"%%Title: ", "NewPDF.ps"},
                 Case{"%%Title:", "NewPDF.ps"}, Case{"%%Title:Brief", "rief.ps"},
                 Case{"Title = BeEnde dIch, TolvaneA.EXE!", " BeEnde dIch, TolvaneA.ps"},
                 Case{"TITLE = BeEnde dIch, TolvaneA.EXE!", " BeEnde dIch, TolvaneA.ps"},
                 Case{"%%Title: C:\\Daten\\Brief.txt", "\\Daten\\Brief.ps"},
                 Case{"%%Title: Brief\n%%Creator: x.y\n%%Pages: 1\n", "Brief.ps"},
                 Case{"%%Title:   Blanks stay  ", "  Blanks stay  .ps"},
                 Case{"%%Title: a:b/c:d/e.f", "e.ps"}})
    EXPECT_EQ(jobNameFromTitleLine(c.line), c.name) << c.line;
}

// A parenthesised title has its escapes decoded and its nested parentheses balanced before any
// cut, and text after the closing parenthesis is dropped. An unclosed string still yields its
// text.
TEST(TitleRule, PostScriptStringsAreDecodedFirst) {
  struct Case { const char* line; const char* name; };
  for (auto c : {Case{"%%Title: (Relat\\303\\263rio \\(v2\\) final.doc)", "Relatório (v2) final.ps"},
                 Case{"%%Title: (C:/Daten/Brief.txt)", "Brief.ps"},
                 Case{"%%Title: (nested (paren) ok) trailing", "nested (paren) ok.ps"},
                 Case{"%%Title: (back\\\\slash)", "back\\slash.ps"},
                 Case{"%%Title: (unclosed", "unclosed.ps"},
                 Case{"%%Title: ()", "NewPDF.ps"},
                 Case{"%%Title: (A\\101\\7B)", "AA\aB.ps"},
                 Case{"%%Title: (x)\n%%Pages: 1", "x.ps"},
                 Case{"%%Title: Brief (2).doc", "Brief (2).ps"}})
    EXPECT_EQ(jobNameFromTitleLine(c.line), c.name) << c.line;
}

// The order of cuts decides the result. For "a.b:c", Single removes ".b:c" as the extension and
// leaves "a", while Collecting first cuts the path at ':' and leaves "c", which has no dot.
TEST(TitleRule, CollectingCutsPathsBeforeEnds) {
  EXPECT_EQ(jobNameFromTitleLine("%%Title: a.b:c", CutOrder::Single), "a.ps");
  EXPECT_EQ(jobNameFromTitleLine("%%Title: a.b:c", CutOrder::Collecting), "c.ps");
  EXPECT_EQ(jobNameFromTitleLine("%%Title: x/y.z\nw:v", CutOrder::Collecting), "v.ps");
  EXPECT_EQ(jobNameFromTitleLine("Title = BeEnde dIch, TolvaneA.EXE!", CutOrder::Collecting), kStopJobName);
}

// The sentinel text, split at CR line ends, must be exactly the one sentinel line, so the stop job
// is recognised whatever the cut order.
TEST(TitleRule, TheStopSentinelGivesTheStopJobNameInEitherOrder) {
  for (CutOrder order : {CutOrder::Single, CutOrder::Collecting})
    EXPECT_EQ(jobNameFromTitleLine(kStopSentinelLine, order), kStopJobName);
  EXPECT_EQ(splitCrLines(stopSentinelText()), std::vector<std::string>{kStopSentinelLine}) << "its only line";
}

// A name cut for the file system's limit leaves room for its PDF's name and
// for the converter's temporary names beside it, and is cut before ".ps".
TEST(TitleRule, SafeJobNames) {
  // 219 bytes is the longest stem left uncut: "x"*219 + ".ps" stays whole, and 300 x's are cut
  // back to 219.
  const std::string x218(218, 'x'), x300(300, 'x');
  struct Case { std::string name, safe; };
  for (const auto& c : std::vector<Case>{
           {"Say \"hi\".ps", "Say 'hi'.ps"},
           {std::string("a\0b.ps", 6), "ab.ps"},
           {std::string("\0\0.ps", 5), "NewPDF.ps"},  // nothing left: named as an empty title, not ".ps"
           {std::string(219, 'x') + ".ps", std::string(219, 'x') + ".ps"},
           {x300 + ".ps", std::string(219, 'x') + ".ps"},
           {std::string(217, 'x') + "ää.ps", std::string(217, 'x') + "ä.ps"},
           {x218 + "ää.ps", x218 + ".ps"},  // never half a character
           {x218 + "\xF0\x9F\x93\x84.ps", x218 + ".ps"},
           // Bidirectional controls go: "rtl" RLO "gpj" would show as "rtljpg".
           {"rtl\u202Egpj.ps", "rtlgpj.ps"},
           {"\u2066Rechnung\u2069 \u202Dx\u202C.ps", "Rechnung x.ps"},
           {"\u200Fשלום\u200E and \u061C.ps", "שלום and .ps"},
           {"\u202A\u202B\u2067\u2068.ps", "NewPDF.ps"},
           // Other controls become blanks: a terminal's escape can't colour a listing.
           {"a\tb\x1B[31mred\x7F.ps", "a b [31mred .ps"},
           {"a\u0085b\u009Fc.ps", "a b c.ps"},
           // Letters beside the controls' bytes stay.
           {"\u2010\u2065\u206A\u00A0.ps", "\u2010\u2065\u206A\u00A0.ps"},
       }) {
    std::string safe = safeJobName(c.name);
    EXPECT_EQ(safe, c.safe) << c.name;
    // The stem plus ".pdf" plus the converter's room must stay within 255 bytes. For the longest
    // case that is 219 + 4 + kConverterNameRoom.
    EXPECT_LE(safe.size() - 3 + 4 + kConverterNameRoom, 255u) << "the PDF and the converter's names fit";
  }
}

// The number of a name that is taken stays when a long name is cut: the stem
// is cut, then " (n)" and ".ps" follow.
TEST(TitleRule, NumberedNamesKeepTheirNumberWhenCut) {
  struct Case { std::string stem; int n; std::string name; };
  // 150 two-byte characters make 300 bytes, so a byte cut can land inside a character.
  const std::string u150 = [] {
    std::string u;
    for (int i = 0; i < 150; ++i) u += "Ü";
    return u;
  }();
  // The stem and " (n)" share the same 219 bytes. With x's, n=2 keeps 215 + 4, and n=9999 keeps
  // 212 + 7. With the two-byte stem, n=1 keeps 218 bytes because 219 would split a character; n=2
  // keeps 214 + 4 = 218, and n=10 keeps 214 + 5 = 219.
  for (const auto& c : std::vector<Case>{
           {"Brief", 1, "Brief.ps"},
           {"Brief", 2, "Brief (2).ps"},
           {"Brief", 10, "Brief (10).ps"},
           {std::string(300, 'x'), 1, std::string(219, 'x') + ".ps"},
           {std::string(300, 'x'), 2, std::string(215, 'x') + " (2).ps"},
           {std::string(300, 'x'), 9999, std::string(212, 'x') + " (9999).ps"},
           {u150, 1, u150.substr(0, 218) + ".ps"},
           {u150, 2, u150.substr(0, 214) + " (2).ps"},
           {u150, 10, u150.substr(0, 214) + " (10).ps"},
       })
    EXPECT_EQ(numberedJobName(c.stem, c.n), c.name) << c.n;
  // Twenty numbers on the same cut stem must still give twenty distinct names, so a cut never
  // swallows the number.
  std::set<std::string> names;
  for (int n = 1; n <= 20; ++n) names.insert(numberedJobName(u150, n));
  EXPECT_EQ(names.size(), 20u) << "every number gives a name of its own";
}

// Invalid UTF-8, whether an overlong form, a surrogate, a truncated sequence or a value beyond
// range, makes the whole string be read byte by byte as Windows-1252, while valid UTF-8 passes
// through unchanged.
TEST(TitleRule, TitlesThatAreNotUtf8AreReadAsWindows1252) {
  struct Case { std::string bytes, text; };
  for (const auto& c : std::vector<Case>{
           {"Präsentation Müller", "Präsentation Müller"},  // valid UTF-8 stays
           {"Pr\xE4sentation M\xFCller", "Präsentation Müller"},
           {"\x84Zitat\x93 \x80 5\x96 6 \x99", "„Zitat“ € 5– 6 ™"},
           {"a\x81z\x9D", "a\xC2\x81z\xC2\x9D"},  // unassigned: the control characters of the same number
           {"\xC0\xAF", "À¯"},                   // an overlong slash is no slash
           {"\xED\xA0\x80", "í\xC2\xA0€"},        // a surrogate is not UTF-8
           {"M\xC3", "MÃ"},                       // a character cut off
           {"\xF4\x90\x80\x80", "ô\xC2\x90€€"},   // beyond U+10FFFF
           {"\xF0\x9F\x93\x84 \xE2\x82\xAC", "\xF0\x9F\x93\x84 €"},
           {"tab\there", "tab\there"},
           {"", ""},
       })
    EXPECT_EQ(utf8OrWindows1252(c.bytes), c.text) << c.bytes;
}

TEST(TitleRule, JobNamesAreValidUtf8) {
  struct Case { const char* line; const char* name; };
  // Only the title text is converted. A later line with invalid bytes does not make a valid UTF-8
  // title be reread as Windows-1252.
  for (auto c : {Case{"%%Title: Pr\xE4sentation M\xFCller.doc", "Präsentation Müller.ps"},
                 Case{"%%Title: (Pr\\344sentation M\\374ller.doc)", "Präsentation Müller.ps"},
                 Case{"%%Title: C:/Dokumente/\xC4rger.txt", "Ärger.ps"},
                 Case{"%%Title: \x84Zitat\x93\n%%Pr\xE4" "fix", "„Zitat“.ps"},
                 Case{"%%Title: Müller.doc\n%%For: M\xFCller", "Müller.ps"},  // only the name is judged
                 Case{"%%Title: (Relat\\303\\263rio)", "Relatório.ps"}})
    EXPECT_EQ(jobNameFromTitleLine(c.line), c.name) << c.line;
}

// The title line is read in parts of bounded size: the word may straddle two
// parts, a title far into one huge line is still found, and what follows the
// word is kept up to the window, never cut inside a character.
TEST(TitleRule, TheTitleLineIsFoundInBoundedParts) {
  const std::size_t w = kTitleWindow;
  std::string umlauts;
  for (std::size_t i = 0; i < w; ++i) umlauts += "ä";
  // linesWithout counts the lines read before the title word is found; both CR and CRLF end a
  // line, so "no\rword\r\nhere" is three lines without it.
  struct Case { std::string job; std::optional<std::string> found; int linesWithout; };
  // The found text is capped at kTitleWindow bytes. With the y's, "Title: " (7 bytes) plus w-7 y's
  // fills the window exactly. With the two-byte characters, the result stops one byte short,
  // because the next byte would split a character.
  for (const auto& c : std::vector<Case>{
           {"%!PS\r\n%%Creator: x\r\n%%Title: Brief\r\n%%Pages: 1\r\n", "Title: Brief", 2},
           {"no\rword\r\nhere", std::nullopt, 3},
           {"", std::nullopt, 0},
           {std::string(w - 2, 'x') + "TiTle: Far\r\n", "TiTle: Far", 0},
           {std::string(w, 'x') + "\r" + std::string(w - 3, 'x') + "title: X", "title: X", 1},
           {std::string(3 * w, 'x') + "\n%%Title: Deep\n%%Pages: 1\n", "Title: Deep\n%%Pages: 1\n", 0},
           {"%%Title: " + std::string(3 * w, 'y') + "\r\n", "Title: " + std::string(w - 7, 'y'), 0},
           {"%%Title: " + umlauts + "\r\n", "Title: " + umlauts.substr(0, w - 8), 0},
       }) {
    TempDir t;
    t.write("job.ps", c.job);
    LineReader in(LinuxFiles(), t / "job.ps");
    int without = 0;
    auto found = findTitleLine(in, [&] { ++without; });
    EXPECT_EQ(found, c.found) << c.job.substr(0, 40);
    EXPECT_EQ(without, c.linesWithout) << c.job.substr(0, 40);
  }
}

// Each job gets a bookmark line and a run line naming its numbered file in the given folder, and
// the text always ends with an empty CRLF line; an empty job list gives just that line.
TEST(CollectionFile, ABookmarkAndARunLineForEachJobAndAnEmptyLine) {
  EXPECT_EQ(collectionText("/home/u/.local/share/tolvane/programs/Tolvane/", {{1, "Brief"}, {2, "Rechnung 2002.doc"}}),
            "[ /Title (Brief) /OUT pdfmark\r\n"
            "(/home/u/.local/share/tolvane/programs/Tolvane/1.ps) run\r\n"
            "[ /Title (Rechnung 2002.doc) /OUT pdfmark\r\n"
            "(/home/u/.local/share/tolvane/programs/Tolvane/2.ps) run\r\n\r\n");
  // Backslashes and parentheses in the folder are escaped inside the run line's string, so the
  // path survives PostScript string parsing.
  EXPECT_EQ(collectionText("C:\\Programme\\Tolvane\\", {{1, "a"}}),
            "[ /Title (a) /OUT pdfmark\r\n(C:\\\\Programme\\\\Tolvane\\\\1.ps) run\r\n\r\n");
  EXPECT_EQ(collectionText("/srv/Program Files (x86)/", {{1, "a"}}),
            "[ /Title (a) /OUT pdfmark\r\n(/srv/Program Files \\(x86\\)/1.ps) run\r\n\r\n");
  EXPECT_EQ(collectionText("/x/", {}), "\r\n");
  EXPECT_EQ(collectionText("/x/", {{1, "a"}, {3, "b"}}),
            "[ /Title (a) /OUT pdfmark\r\n(/x/1.ps) run\r\n[ /Title (b) /OUT pdfmark\r\n(/x/3.ps) run\r\n\r\n")
      << "a missing number is left out";
}

// A title that could end the bookmark's string early, or that is not
// ASCII, can't change what the collection file runs.
TEST(CollectionFile, BookmarkTitlesAreEscapedOrUtf16) {
  // Plain ASCII titles keep their parentheses and backslashes escaped. A title with non-ASCII
  // bytes or control characters becomes a hex string that starts with FEFF, so a CR/LF in it can't
  // start a new PostScript line; a byte that is not valid UTF-8 becomes FFFD.
  struct Case {
    std::string title, mark;
  } cases[] = {
      {"", "[ /Title (NewPDF) /OUT pdfmark"},
      {"a) run (x", "[ /Title (a\\) run \\(x) /OUT pdfmark"},
      {"C:\\x", "[ /Title (C:\\\\x) /OUT pdfmark"},
      {"Köln", "[ /Title <FEFF004B00F6006C006E> /OUT pdfmark"},
      {"a\r\nquit", "[ /Title <FEFF0061000D000A0071007500690074> /OUT pdfmark"},
      {"\xF0\x9F\x98\x80", "[ /Title <FEFFD83DDE00> /OUT pdfmark"},
      {"\xFF", "[ /Title <FEFFFFFD> /OUT pdfmark"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(collectionText("/x/", {{1, c.title}}), c.mark + "\r\n(/x/1.ps) run\r\n\r\n") << c.title;
}

TEST(SpoolCheck, RemovesTheFirstCtrlTOfTheFirstLineThatHoldsOne) {
  struct Case { std::string job, target, log; };
  std::string lines200;
  for (int i = 1; i <= 200; ++i) lines200 += (i == 3 ? std::string("li\x14ne") : "line") + "\r\n";
  std::string clean200;
  for (int i = 1; i <= 200; ++i) clean200 += "line\r\n";
  std::string late;
  for (int i = 1; i <= 120; ++i) late += (i == 110 ? std::string("\x14") : "") + "l\n\r";
  std::string lateCopy;
  for (int i = 1; i <= 120; ++i) lateCopy += (i == 110 ? std::string("\x14") : "") + "l\n\r\n";
  // Only the first Ctrl-T of the first line holding one is removed; later ones stay. A lone LF
  // does not end a line, and the last line gets a CRLF appended.
  for (const auto& c : std::vector<Case>{
           {lines200, clean200, "Falsches Zeichen gefunden in Zeile 3\r\n"},
           {late, lateCopy, "Kein falsches Zeichen, 120 Zeilen durchsucht.\r\n"},
           {"a\r\nb\r\nc\r\nd\r\n\x14x\x14y\r\n\x14z", "a\r\nb\r\nc\r\nd\r\nx\x14y\r\n\x14z\r\n",
            "Falsches Zeichen gefunden in Zeile 5\r\n"},
           {"", "", "Kein falsches Zeichen, 0 Zeilen durchsucht.\r\n"},
           {"%!PS\nx\x14y\nz\n", "%!PS\nxy\nz\n\r\n", "Falsches Zeichen gefunden in Zeile 1\r\n"},
       }) {
    TempDir t;
    t.write("Step0.ps", c.job);
    // The source is named "step0.ps" while the file is "Step0.ps", so the name is matched without
    // regard to case. The call returns true, writes Step1.ps and w9x.log, and removes the source.
    ASSERT_TRUE(CheckSpoolFile(LinuxFiles(), t.path(), "step0.ps", "Step1.ps"));
    EXPECT_EQ(t.read("Step1.ps"), c.target);
    EXPECT_EQ(t.read("w9x.log"), c.log);
    EXPECT_FALSE(LinuxFiles().exists(t / "Step0.ps"));
  }
}

// With no source file the check returns false and must not overwrite a job already waiting as
// Step1.ps.
TEST(SpoolCheck, AMissingSourceLeavesAWaitingJobAlone) {
  TempDir t;
  t.write("Step1.ps", "waiting");
  EXPECT_FALSE(CheckSpoolFile(LinuxFiles(), t.path(), "step0.ps", "Step1.ps"));
  EXPECT_EQ(t.read("Step1.ps"), "waiting");
}

TEST(TrayCallback, TheTableOfEventsAndScales) {
  constexpr int LDOWN = 0x201, LDBL = 0x203, RDOWN = 0x204, MOVE = 0x200;
  struct Case { int event, units; TrayAction action; };
  // Each event maps to an action only at units 15 and 12. A left press gives the menu only at 15,
  // and any event at 20 gives no action.
  for (auto c : {Case{LDBL, 15, TrayAction::Foreground}, Case{LDBL, 12, TrayAction::Foreground},
                 Case{LDOWN, 15, TrayAction::Menu}, Case{RDOWN, 15, TrayAction::Menu}, Case{RDOWN, 12, TrayAction::Menu},
                 Case{LDOWN, 12, TrayAction::None}, Case{MOVE, 15, TrayAction::None}, Case{RDOWN, 20, TrayAction::None},
                 Case{LDBL, 20, TrayAction::None}})
    EXPECT_EQ(trayActionFor(c.event, c.units), c.action) << std::hex << c.event << " at " << std::dec << c.units;
}
