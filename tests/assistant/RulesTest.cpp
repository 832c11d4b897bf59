#include <gtest/gtest.h>

#include "TempDir.h"
#include "assistant/Assistant.h"
#include "assistant/CollectionFile.h"
#include "assistant/SpoolCheck.h"
#include "assistant/TitleRule.h"
#include "common/Layout.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using tolvane::test::TempDir;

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

TEST(TitleRule, CollectingCutsPathsBeforeEnds) {
  EXPECT_EQ(jobNameFromTitleLine("%%Title: a.b:c", CutOrder::Single), "a.ps");
  EXPECT_EQ(jobNameFromTitleLine("%%Title: a.b:c", CutOrder::Collecting), "c.ps");
  EXPECT_EQ(jobNameFromTitleLine("%%Title: x/y.z\nw:v", CutOrder::Collecting), "v.ps");
  EXPECT_EQ(jobNameFromTitleLine("Title = BeEnde dIch, TolvaneA.EXE!", CutOrder::Collecting), kStopJobName);
}

TEST(TitleRule, TheStopSentinelGivesTheStopJobNameInEitherOrder) {
  for (CutOrder order : {CutOrder::Single, CutOrder::Collecting})
    EXPECT_EQ(jobNameFromTitleLine(kStopSentinelLine, order), kStopJobName);
  EXPECT_EQ(splitCrLines(stopSentinelText()), std::vector<std::string>{kStopSentinelLine}) << "its only line";
}

TEST(TitleRule, SafeJobNames) {
  EXPECT_EQ(safeJobName("Say \"hi\".ps"), "Say 'hi'.ps");
  EXPECT_EQ(safeJobName(std::string("a\0b.ps", 6)), "ab.ps");
  std::string longName = std::string(250, 'x') + "ää.ps";  // 257 bytes
  std::string safe = safeJobName(longName);
  EXPECT_LE(safe.size(), 255u);
  EXPECT_TRUE(safe.ends_with(".ps"));
  EXPECT_EQ(safe, std::string(250, 'x') + "ä.ps");
  std::string cut = safeJobName(std::string(251, 'x') + "ää.ps");
  EXPECT_EQ(cut, std::string(251, 'x') + ".ps") << "never half a character";
}

TEST(CollectionFile, RunLinesAndAnEmptyLine) {
  EXPECT_EQ(collectionText("/home/u/.local/share/tolvane/programs/Tolvane/", {1, 2}),
            "(/home/u/.local/share/tolvane/programs/Tolvane/1.ps) run\r\n"
            "(/home/u/.local/share/tolvane/programs/Tolvane/2.ps) run\r\n\r\n");
  EXPECT_EQ(collectionText("C:\\Programme\\Tolvane\\", {1}), "(C:\\\\Programme\\\\Tolvane\\\\1.ps) run\r\n\r\n");
  EXPECT_EQ(collectionText("/srv/Program Files (x86)/", {1}), "(/srv/Program Files \\(x86\\)/1.ps) run\r\n\r\n");
  EXPECT_EQ(collectionText("/x/", {}), "\r\n");
  EXPECT_EQ(collectionText("/x/", {1, 3}), "(/x/1.ps) run\r\n(/x/3.ps) run\r\n\r\n") << "a missing number is left out";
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
    ASSERT_TRUE(CheckSpoolFile(LinuxFiles(), t.path(), "step0.ps", "Step1.ps"));
    EXPECT_EQ(t.read("Step1.ps"), c.target);
    EXPECT_EQ(t.read("w9x.log"), c.log);
    EXPECT_FALSE(LinuxFiles().exists(t / "Step0.ps"));
  }
}

TEST(SpoolCheck, AMissingSourceLeavesAWaitingJobAlone) {
  TempDir t;
  t.write("Step1.ps", "waiting");
  EXPECT_FALSE(CheckSpoolFile(LinuxFiles(), t.path(), "step0.ps", "Step1.ps"));
  EXPECT_EQ(t.read("Step1.ps"), "waiting");
}

TEST(TrayCallback, TheTableOfEventsAndScales) {
  constexpr int LDOWN = 0x201, LDBL = 0x203, RDOWN = 0x204, MOVE = 0x200;
  struct Case { int event, units; TrayAction action; };
  for (auto c : {Case{LDBL, 15, TrayAction::Foreground}, Case{LDBL, 12, TrayAction::Foreground},
                 Case{LDOWN, 15, TrayAction::Menu}, Case{RDOWN, 15, TrayAction::Menu}, Case{RDOWN, 12, TrayAction::Menu},
                 Case{LDOWN, 12, TrayAction::None}, Case{MOVE, 15, TrayAction::None}, Case{RDOWN, 20, TrayAction::None},
                 Case{LDBL, 20, TrayAction::None}})
    EXPECT_EQ(trayActionFor(c.event, c.units), c.action) << std::hex << c.event << " at " << std::dec << c.units;
}
