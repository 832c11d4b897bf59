#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AssistantFixture.h"

using namespace tolvane;
using tolvane::test::AssistantFixture;

namespace {
struct Watcher : AssistantFixture {
  Watcher() { start(); }
  // The converter on a job on the desktop, each piece one argument.
  std::vector<std::string> converterArgs(const std::string& name) const {
    return {dir / "programs/Tolvane/tolvane", desktop(name), "/a"};
  }
};
}  // namespace

TEST(SpoolPoll, AnEmptySpoolFolderChangesNothing) {
  Watcher w;
  int updates = w.assistant->model().iconUpdates;
  EXPECT_EQ(w.poll(), -1);
  EXPECT_EQ(w.assistant->model().iconUpdates, updates);
  EXPECT_TRUE(w.processes.started().empty());
}

TEST(SpoolPoll, AJobIsNamedMovedToTheDesktopAndConverted) {
  Watcher w;
  w.print("%!PS-Adobe-3.0\r\n%%Creator: x\r\n%%Title: Rechnung 2002.doc\r\n%%Pages: 1\r\n");
  EXPECT_EQ(w.poll(), -1);
  EXPECT_TRUE(w.exists(w.desktop("Rechnung 2002.ps")));
  EXPECT_FALSE(w.exists(w.spool("tolvane.ps")));
  EXPECT_FALSE(w.exists(w.spool("Step1.ps")));
  EXPECT_EQ(w.startedArgs(), (std::vector<std::vector<std::string>>{w.converterArgs("Rechnung 2002.ps")}));
  EXPECT_EQ(w.processes.started()[0].style, WindowStyle::Normal);
  EXPECT_TRUE(w.assistant->model().timer2) << "the busy animation goes on after the poll";
  EXPECT_EQ(w.assistant->model().icon.set, TrayImage::Busy);
}

TEST(SpoolPoll, AConverterThatCannotStartIsReported) {
  Watcher w;
  w.processes.setBehaviour({false, 0, 0, nullptr});
  w.print("%!PS-Adobe-3.0\r\n%%Title: Brief.doc\r\n");
  EXPECT_EQ(w.poll(), -1);
  EXPECT_TRUE(w.exists(w.desktop("Brief.ps"))) << "the job waits on the desktop";
  std::string why = failure("start", w.dir / "programs/Tolvane/tolvane", ENOENT).text();
  EXPECT_EQ(w.diagnostics.said(), (std::vector<std::string>{"the converter could not be started: " + why}));
}

// Data that no converter can read is reported and kept for the user on the
// desktop, never deleted; a second one gets a name of its own.
TEST(SpoolPoll, DataThatIsNeitherPostScriptNorPdfIsReportedAndKept) {
  Watcher w;
  for (const char* name : {"Druckauftrag.prn", "Druckauftrag (2).prn"}) {
    const std::string data = std::string("this is not PostScript\r\nat all: ") + name + "\r\n";
    w.print(data);
    w.poll();
    EXPECT_EQ(w.dir.read("home/Desktop/" + std::string(name)), data);
    EXPECT_FALSE(w.exists(w.spool("Step1.ps")));
  }
  ASSERT_EQ(w.boxes.shown().size(), 2u);
  EXPECT_EQ(w.boxes.shown()[0].text,
            w.texts(Text::NotPostScript) + "\rDie gedruckten Daten wurden als " + w.desktop("Druckauftrag.prn") +
                " aufbewahrt.");
  EXPECT_EQ(w.boxes.shown()[0].title, "Tolvane Assistent");
  EXPECT_EQ(w.boxes.shown()[0].icon, Icon::Error);
  EXPECT_TRUE(w.processes.started().empty());
}

// An output folder that is not the user's own (another's, or one that
// others may write into: a link at the desktop may lead there) gets no job
// and no data, since others could read and replace them there: the job
// waits as "Step1.ps", unreadable data is set aside in the spool folder, and
// no converter starts. Standard error says why; the stall notice tells the
// user.
TEST(SpoolPoll, NothingGoesIntoAnOutputFolderThatIsNotTheUsersOwn) {
  for (bool postScript : {true, false}) {
    Watcher w;
    w.files.refuse(w.dir / "home/Desktop");
    w.print(postScript ? "%!PS\r\n%%Title: Salary Report\r\n" : "\x1b%-12345X@PJL\r\n");
    w.poll();
    w.poll();
    EXPECT_TRUE(std::filesystem::is_empty(w.desktop())) << postScript;
    EXPECT_TRUE(w.processes.started().empty()) << postScript;
    const std::string kept = postScript ? "Step1.ps" : "Zurückgelegt - Druckauftrag.prn";
    EXPECT_TRUE(w.exists(w.spool(kept))) << postScript;
    w.files.accept(w.dir / "home/Desktop");
    w.poll();
    if (postScript) {
      EXPECT_TRUE(w.exists(w.desktop("Salary Report.ps"))) << "the job moves on once the folder is";
    }
  }
}

// Without an output folder it is set aside in the spool folder, where no
// poll takes it up again.
TEST(SpoolPoll, UnreadableDataWithoutAnOutputFolderIsSetAside) {
  Watcher w;
  std::filesystem::remove_all(w.desktop());
  w.print("\x1b%-12345X@PJL\r\n");
  w.poll();
  EXPECT_EQ(w.dir.read("programs/Tolvane/Zurückgelegt - Druckauftrag.prn"), "\x1b%-12345X@PJL\r\n");
  ASSERT_EQ(w.boxes.shown().size(), 1u);
  EXPECT_NE(w.boxes.shown()[0].text.find(w.spool("Zurückgelegt - Druckauftrag.prn")), std::string::npos);
  w.poll();
  EXPECT_EQ(w.boxes.shown().size(), 1u);
}

// A named pipe where a job should be would block the assistant for good:
// it is no job to read, kept like other data that can't be converted, and
// the jobs behind it go on.
TEST(SpoolPoll, ANamedPipeAsAJobHoldsNothingUp) {
  Watcher w;
  ASSERT_EQ(::mkfifo(w.spool("tolvane.ps").c_str(), 0600), 0);
  w.dir.write("programs/Tolvane/tolvane.ps.1", "%%Title: Danach\r\n");
  w.poll();
  w.poll();
  EXPECT_TRUE(std::filesystem::is_fifo(w.desktop("Druckauftrag.prn")));
  EXPECT_EQ(w.startedArgs(), (std::vector<std::vector<std::string>>{w.converterArgs("Danach.ps")}));
}

// PostScript and PDF without a title line (groff and cairo write none) are
// converted under the fallback name.
TEST(SpoolPoll, PostScriptOrPdfWithoutTitleIsConvertedAsNewPdf) {
  for (const char* data : {"%!PS-Adobe-3.0\n%%Creator: groff\n%%Pages: 1\nshowpage\n",
                           "\x04%!PS\r\nshowpage\r\n", "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n"}) {
    Watcher w;
    w.print(data);
    w.poll();
    EXPECT_EQ(w.dir.read("home/Desktop/NewPDF.ps"), data);
    EXPECT_EQ(w.startedArgs(), (std::vector<std::vector<std::string>>{w.converterArgs("NewPDF.ps")})) << data;
    EXPECT_TRUE(w.boxes.shown().empty()) << data;
  }
}

// Jobs that waited behind the spool file are taken after it, by their
// numbers, each in a poll of its own.
TEST(SpoolPoll, JobsThatWaitBehindTheSpoolFileAreTakenInTheirOrder) {
  Watcher w;
  w.dir.write("programs/Tolvane/tolvane.ps.10", "%%Title: Third\r\n");
  w.dir.write("programs/Tolvane/tolvane.ps.9", "%%Title: Second\r\n");
  w.print("%%Title: First\r\n");
  for (int i = 0; i < 4; ++i) w.poll();
  EXPECT_EQ(w.startedArgs(), (std::vector<std::vector<std::string>>{
                                w.converterArgs("First.ps"), w.converterArgs("Second.ps"), w.converterArgs("Third.ps")}));
  for (const char* name : {"tolvane.ps", "tolvane.ps.9", "tolvane.ps.10", "Step1.ps"})
    EXPECT_FALSE(w.exists(w.spool(name))) << name;
}

TEST(SpoolPoll, WhileTheMessageIsOpenNoPollShowsItAgain) {
  Watcher w;
  w.print("nothing named here\r\n");
  w.boxes.whileOpen([&] {
    w.poll();
    w.poll();
  });
  w.poll();
  EXPECT_EQ(w.boxes.shown().size(), 1u);
}

TEST(SpoolPoll, TheStopSentinelEndsTheAssistantAndStaysAsStep1) {
  Watcher w;
  w.dir.write("programs/Tolvane/Tolvane.ps", "%!PS\r\ntitle = BeEnde dIch, TolvaneA.EXE!\r\n");
  EXPECT_EQ(w.poll(), 0);
  EXPECT_TRUE(w.exists(w.spool("Step1.ps")));
  EXPECT_TRUE(w.processes.started().empty());
}

TEST(SpoolPoll, ATakenNameGetsAFreeOneSoNoJobWaits) {
  Watcher w;
  w.dir.write("home/Desktop/Brief.ps", "first job, not yet converted");
  w.dir.write("home/Desktop/brief (2).pdf", "an earlier PDF");
  w.print("%%Title: Brief.doc\r\n");
  w.poll();
  EXPECT_TRUE(w.exists(w.desktop("Brief (3).ps")));
  EXPECT_EQ(w.dir.read("home/Desktop/Brief.ps"), "first job, not yet converted");
  w.print("%%Title: Brief.doc\r\n");
  w.poll();
  EXPECT_TRUE(w.exists(w.desktop("Brief (4).ps")));
  EXPECT_EQ(w.startedArgs().back(), w.converterArgs("Brief (4).ps"));
}

TEST(SpoolPoll, TitlesAreMadeSafeAndDecoded) {
  struct Case { const char* title; const char* name; };
  for (auto c : {Case{"%%Title: Say \"hi\" now.doc", "Say 'hi' now.ps"},
                 Case{"%%Title: (Relat\\303\\263rio \\(v2\\) final.doc)", "Relatório (v2) final.ps"},
                 Case{"%%Title: C:\\Daten\\Brief.txt", "\\Daten\\Brief.ps"}}) {
    Watcher w;
    w.print(std::string("%!PS\r\n") + c.title + "\r\n");
    w.poll();
    EXPECT_TRUE(w.exists(w.desktop(c.name))) << c.title;
    ASSERT_EQ(w.startedLines().size(), 1u) << c.title;
    EXPECT_EQ(w.startedArgs()[0], w.converterArgs(c.name));
  }
}

TEST(SpoolPoll, TolvaneOutputDirTakesTheJobsInstead) {
  Watcher w;
  w.env.set("TolvaneOutputDir", w.dir / "out");
  std::filesystem::create_directories(w.dir / "out");
  w.print("%%Title: Brief\r\n");
  w.poll();
  EXPECT_TRUE(w.exists(w.dir / "out/Brief.ps"));
}

// A job that can't reach the output folder is set aside in the spool folder,
// where no poll takes it up, and holds up no later job; the user is told
// once until a job moves again, standard error names each one.
// Every name the job could take on the desktop is taken: the job is set
// aside in the spool folder, the user is told once, and the next job moves.
TEST(SpoolPoll, AJobThatCantMoveIsSetAsideAndHoldsUpNoOther) {
  Watcher w;
  w.dir.write("home/Desktop/First.ps", "old");
  for (int n = 2; n < 10000; ++n) w.dir.write("home/Desktop/First (" + std::to_string(n) + ").ps", "old");
  for (const char* title : {"First", "Second", "First"}) {
    w.print(std::string("%%Title: ") + title + "\r\n");
    w.poll();
    EXPECT_FALSE(w.exists(w.spool("tolvane.ps"))) << title << ": the spool file is free for the next job";
    EXPECT_FALSE(w.exists(w.spool("Step1.ps"))) << title;
  }
  EXPECT_EQ(w.dir.read("programs/Tolvane/Zurückgelegt - First.ps"), "%%Title: First\r\n");
  EXPECT_TRUE(w.exists(w.spool("Zurückgelegt - First (2).ps")));
  EXPECT_TRUE(w.exists(w.desktop("Second.ps"))) << "the job behind it moved on";
  EXPECT_EQ(w.startedArgs(), (std::vector<std::vector<std::string>>{w.converterArgs("Second.ps")}));
  ASSERT_GE(w.boxes.shown().size(), 1u);
  EXPECT_EQ(w.boxes.shown()[0].icon, Icon::Warning);
  EXPECT_NE(w.boxes.shown()[0].text.find(w.spool("Zurückgelegt - First.ps")), std::string::npos);
  w.poll();
  EXPECT_FALSE(w.exists(w.spool("Step1.ps"))) << "set-aside jobs are not taken up again";
}

TEST(SpoolPoll, OldWindowsRouteChecksTheJobAndNeverOverwritesAWaitingOne) {
  Watcher w;
  w.env.unset("os");
  w.print("%!PS\r\n%%Ti\x14tle: Brief\r\n");
  w.poll();
  EXPECT_EQ(w.dir.read("programs/Tolvane/w9x.log"), "Falsches Zeichen gefunden in Zeile 2\r\n");
  EXPECT_EQ(w.dir.read("home/Desktop/Brief.ps"), "%!PS\r\n%%Title: Brief\r\n");
  // A job that waits as "Step1.ps" (an assistant ended before it moved it)
  // goes first; the check does not write the new job over it.
  w.dir.write("programs/Tolvane/Step1.ps", "%!PS\r\n%%Title: Waiting\r\n");
  w.print("%!PS\r\n%%Title: Second\r\n");
  w.poll();
  EXPECT_EQ(w.dir.read("home/Desktop/Waiting.ps"), "%!PS\r\n%%Title: Waiting\r\n");
  EXPECT_TRUE(w.exists(w.spool("tolvane.ps")));
  w.poll();
  EXPECT_TRUE(w.exists(w.desktop("Second.ps")));
}

TEST(SpoolPoll, AnyCaseOfWindowsNtSelectsTheNtRoute) {
  Watcher w;
  w.env.set("os", "WINDOWS_nt");
  w.print("%%Title: Brief\r\n");
  w.poll();
  EXPECT_FALSE(w.exists(w.spool("w9x.log")));
  EXPECT_TRUE(w.exists(w.desktop("Brief.ps")));
}

TEST(SpoolPoll, AJobWithLfLineEndsIsOneLineCutAtTheNextLf) {
  Watcher w;
  w.print("%!PS\n%%Title: Brief\n%%Pages: 3\n");
  w.poll();
  EXPECT_TRUE(w.exists(w.desktop("Brief.ps")));
}

TEST(SpoolPoll, AMissingDesktopValueSendsJobsNowhereTheyCanBeLost) {
  Watcher w;
  w.registry.RegDelete("HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Desktop");
  w.registry.RegDelete("HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "");
  w.print("%%Title: Brief\r\n");
  for (int i = 0; i < 3; ++i) w.poll();
  EXPECT_EQ(w.dir.read("programs/Tolvane/Step1.ps"), "%%Title: Brief\r\n") << "the job waits in the spool folder";
  EXPECT_EQ(w.boxes.shown().size(), 1u) << "and the wait is told once";
}

// The same long title printed again while the first job still lies on the
// desktop: each name keeps its number, and each PDF's name fits as well.
TEST(SpoolPoll, LongTitlesPrintedAgainKeepTheirNumbers) {
  Watcher w;
  std::string title;
  for (int i = 0; i < 150; ++i) title += "Ü";  // 300 bytes
  std::vector<std::string> names = {title.substr(0, 218) + ".ps", title.substr(0, 214) + " (2).ps",
                                    title.substr(0, 214) + " (3).ps"};
  for (const auto& name : names) {
    w.print("%!PS\r\n%%Title: " + title + ".doc\r\n");
    w.poll();
    EXPECT_TRUE(w.exists(w.desktop(name))) << name;
    EXPECT_EQ(w.startedArgs().back(), w.converterArgs(name));
    EXPECT_LE(name.size() - 3 + std::string(".pdf").size(), 255u - kConverterNameRoom);
  }
  EXPECT_EQ(w.startedLines().size(), 3u);
  EXPECT_FALSE(w.exists(w.spool("Step1.ps")));
}

// Titles as Windows drivers write them, in Windows-1252 bytes or as octal
// escapes of such bytes, give names in UTF-8.
TEST(SpoolPoll, TitlesThatAreNotUtf8GiveUtf8Names) {
  struct Case { std::string title, name; };
  for (const auto& c : std::vector<Case>{{"%%Title: Pr\xE4sentation M\xFCller.ppt", "Präsentation Müller.ps"},
                                         {"%%Title: (Pr\\344sentation M\\374ller.ppt)", "Präsentation Müller.ps"},
                                         {"%%Title: \x84" "Angebot\x93 f\xFCr 5\x80", "„Angebot“ für 5€.ps"}}) {
    Watcher w;
    w.print("%!PS\r\n" + c.title + "\r\n");
    w.poll();
    EXPECT_TRUE(w.exists(w.desktop(c.name))) << c.title;
    ASSERT_EQ(w.startedLines().size(), 1u) << c.title;
    EXPECT_EQ(w.startedArgs()[0], w.converterArgs(c.name));
    auto desk = std::filesystem::directory_iterator(w.desktop());
    EXPECT_EQ(std::distance(desk, {}), 1) << "no file under another name: " << c.title;
  }
}
