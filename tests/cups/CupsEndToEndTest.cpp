// The printer "Tolvane" in a cupsd of the test's own, as users print to it
// with lp (root only): jobs become PDFs on the job's user's desktop, each
// kind of job reaches the spool folder as the queue's PPD has CUPS make it,
// a job for another user is refused, a planted link leads nowhere, a user
// whose assistant does not run holds only their own job, a job cut short by
// a filter is not delivered, and a Windows-1252 title names its PDF.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CupsSuite.h"
#include "common/SpoolProtocol.h"
#include "cups/BackendLog.h"
#include "e2e/PostScript.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

using CupsEndToEnd = CupsSuite;

TEST_F(CupsEndToEnd, ATextFileBecomesAPdfNamedAfterIt) {
  printing().give("notes.txt", "Erste Zeile\nZweite Zeile\n");
  std::string err;
  std::string job = lp(printing(), {printing().home("notes.txt")}, &err);
  ASSERT_FALSE(job.empty()) << err;
  std::string pdf = waitForPdf(printing(), "notes.pdf");
  ASSERT_TRUE(fs::exists(pdf)) << cups().errorLog().substr(0, 20000);
  EXPECT_EQ(pdfPages(pdf), 1);
  std::string text = toolOutput({"pdftotext", pdf, "-"});
  // texttopdf's fonts carry no text map: the two lines show, not their
  // letters nor the blanks between their words.
  int lines = 0;
  for (std::size_t at = 0, next; at < text.size(); at = next + 1) {
    next = text.find('\n', at);
    if (next == std::string::npos) next = text.size();
    lines += text.find_first_not_of(" \f", at) < next;
  }
  EXPECT_EQ(lines, 2) << text;
  struct stat st {};
  ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, printing().uid()) << "the PDF is the user's";
  EXPECT_EQ(cups().backendStatus(job), -1) << "no failure logged for " << job;
}

// A PDF whose own title says nothing ("Untitled") is named after the title
// CUPS gave the job: the file's name.
TEST_F(CupsEndToEnd, APdfKeepsItsPages) {
  std::string ps = printing().home("report.ps");
  printing().give("report.ps", postScript({"Seite eins", "Seite zwei", "Seite drei"}, "Untitled"));
  ASSERT_EQ(printing().run({"/usr/bin/gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                           "-sOutputFile=" + printing().home("Quartal (Entwurf).pdf"), ps})
                .exitStatus,
            0);
  std::string err;
  ASSERT_FALSE(lp(printing(), {printing().home("Quartal (Entwurf).pdf")}, &err).empty()) << err;
  std::string pdf = waitForPdf(printing(), "Quartal (Entwurf).pdf");
  ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(desktopPdfs(printing()));
  EXPECT_EQ(pdfPages(pdf), 3);
}

// The idle user's assistant takes nothing, so each job stays in the spool
// folder as the backend wrote it: a PDF byte for byte as the application
// sent it, without the page options that pstops would apply, and the line
// users see says so; a text as PDF (texttopdf); a PostScript job through
// pstops, which applies them, with its title line made readable. Every job
// carries the title CUPS gave it as its note.
TEST_F(CupsEndToEnd, EachKindOfJobReachesTheSpoolFolderAsThePpdHasItMade) {
  const std::string pdfName = "Bilanz (Entwurf) \u00fc.pdf";
  idle().give("bilanz.ps", postScript({"Seite eins", "Seite zwei", "Seite drei"}, "(bilanz)"));
  ASSERT_EQ(idle().run({"/usr/bin/gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                        "-sOutputFile=" + idle().home(pdfName), idle().home("bilanz.ps")})
                .exitStatus,
            0);
  idle().give("notiz.txt", "Erste Zeile\n");
  idle().give("brief.ps", postScript({"Seite eins", "Seite zwei"}, "(Brief \\(Entwurf\\) Gr\\303\\274\\303\\237e)"));
  struct Case {
    std::string file;
    std::vector<std::string> options;
    std::string starts, note, shown;
  };
  const std::vector<Case> cases = {
      {pdfName, {"-n", "2", "-o", "page-ranges=2-3", "-o", "number-up=2"}, "%PDF-", pdfName,
       tolvane::shownLine(tolvane::kBackendOk, {"page-ranges", "number-up", "copies"})},
      {"notiz.txt", {}, "%PDF-", "notiz.txt", tolvane::shownLine(tolvane::kBackendOk)},
      {"brief.ps", {"-n", "2", "-o", "number-up=2"}, "%!PS-Adobe-3.0\n%%Title: Brief (Entwurf) Gr\u00fc\u00dfe\n",
       "brief.ps", tolvane::shownLine(tolvane::kBackendOk)},
  };
  const std::string spoolFile = spoolFolder(idle()) + "/Tolvane.ps";
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(idle().home(c.file));
    std::string err;
    std::string job = lp(idle(), args, &err);
    ASSERT_FALSE(job.empty()) << err;
    ASSERT_TRUE(eventually([&] { return cups().jobCompleted(job) || cups().backendStatus(job) != -1; }, 30));
    ASSERT_TRUE(cups().jobCompleted(job)) << c.file << ": status " << cups().backendStatus(job);
    std::string arrived = fileText(spoolFile);
    EXPECT_EQ(arrived.rfind(c.starts, 0), 0u) << c.file << ": " << arrived.substr(0, 200);
    EXPECT_EQ(tolvane::LinuxFiles().tag(spoolFile, tolvane::kJobTitleTag), c.note) << c.file;
    if (c.starts == "%PDF-" && c.file == pdfName) {
      EXPECT_EQ(arrived, fileText(idle().home(pdfName))) << "the PDF byte for byte";
    }
    if (c.file == "brief.ps") {
      EXPECT_NE(arrived.find("\n%%Page: (1) 1\n"), std::string::npos) << "pstops put two pages on one";
      EXPECT_EQ(arrived.find("\n%%Page: (2) 2\n"), std::string::npos) << arrived.substr(0, 2000);
      EXPECT_NE(arrived.find("/NumCopies"), std::string::npos) << "pstops sets the copies";
    }
    // The state message of the printer and the job, which every user sees
    // while the job is processed (CUPS clears it when the job is completed).
    const std::string shown = "[Job " + job.substr(job.rfind('-') + 1) + "] Set job-printer-state-message to \"" +
                              c.shown.substr(c.shown.find(' ') + 1) + "\"";
    EXPECT_NE(cups().errorLog().find(shown), std::string::npos) << c.file << ": " << shown;
    fs::remove(spoolFile);
  }
}

TEST_F(CupsEndToEnd, AnEnscriptPipeIsNamedByItsOwnTitle) {
  printing().give("memo.txt", "aus einer Pipe\n");
  std::string err;
  ProgramResult r = printing().run({"/bin/sh", "-c", "enscript -q -o - \"$HOME/memo.txt\" | lp -d Tolvane -t Memo"},
                                  cups().clientEnv());
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  // enscript writes a title of its own, which wins over lp -t.
  bool any = eventually([&] {
    for (const auto& e : fs::directory_iterator(printing().home("Desktop")))
      if (e.path().extension() == ".pdf" && e.path().filename().string().find("Enscript") != std::string::npos)
        return true;
    return false;
  }, 60);
  EXPECT_TRUE(any) << r.out;
}

TEST_F(CupsEndToEnd, PrintingAsAnotherUserIsRefused) {
  std::string err;
  printing().give("secret.txt", "nicht fuer andere\n");
  EXPECT_TRUE(lp(printing(), {"-U", idle().name(), printing().home("secret.txt")}, &err).empty()) << err;
  EXPECT_NE(err.find("Unauthorized"), std::string::npos) << err;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(fs::is_empty(idle().home("Desktop")));
  for (const auto& e : fs::directory_iterator(spoolFolder(idle())))
    EXPECT_NE(e.path().filename(), "tolvane.ps");
}

// A user whose assistant takes nothing (not logged in): the job waits in
// their spool folder behind the one there, delivered at once, and the queue
// goes on.
TEST_F(CupsEndToEnd, AJobForAnAbsentAssistantWaitsInItsSpoolFolderAndTheQueueGoesOn) {
  std::string busy = spoolFolder(idle()) + "/tolvane.ps";
  idle().give(".local/share/tolvane/programs/Tolvane/tolvane.ps", "an earlier job that nobody takes");
  idle().give("held.txt", "wartet\n");
  std::string err;
  std::string held = lp(idle(), {idle().home("held.txt")}, &err);
  ASSERT_FALSE(held.empty()) << err;
  ASSERT_TRUE(eventually([&] { return cups().jobCompleted(held) || cups().backendStatus(held) != -1; }, 30))
      << cups().errorLog().substr(0, 20000);
  EXPECT_TRUE(cups().jobCompleted(held)) << "status " << cups().backendStatus(held);
  std::ifstream in(busy);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier job that nobody takes");
  const std::string waitingJob = spoolFolder(idle()) + "/Tolvane.ps.1";  // after the port's own spelling
  // A text reaches the backend as PDF: its title is the job's note.
  EXPECT_EQ(fileText(waitingJob).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(tolvane::LinuxFiles().tag(waitingJob, tolvane::kJobTitleTag), "held.txt");

  printing().give("after.txt", "danach\n");
  ASSERT_FALSE(lp(printing(), {printing().home("after.txt")}, &err).empty()) << err;
  EXPECT_TRUE(fs::exists(waitForPdf(printing(), "after.pdf"))) << "the queue moves on";
  fs::remove(busy);
  fs::remove(waitingJob);
}

TEST_F(CupsEndToEnd, APlantedLinkLeavesItsTargetUntouched) {
  std::string target = cups().root() / "victim";
  std::ofstream(target) << "root's own file";
  ::chmod(target.c_str(), 0644);
  std::string link = spoolFolder(idle()) + "/tolvane.ps";
  ASSERT_EQ(idle().run({"/bin/ln", "-s", target, link}).exitStatus, 0);
  idle().give("linked.txt", "durch den Link?\n");
  std::string err;
  std::string job = lp(idle(), {idle().home("linked.txt")}, &err);
  ASSERT_FALSE(job.empty()) << err;
  ASSERT_TRUE(eventually([&] { return cups().jobCompleted(job) || cups().backendStatus(job) != -1; }, 30));
  EXPECT_TRUE(cups().jobCompleted(job)) << "it waits behind the name that is taken";
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "root's own file");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::exists(spoolFolder(idle()) + "/Tolvane.ps.1"));
  fs::remove(link);
  fs::remove(spoolFolder(idle()) + "/Tolvane.ps.1");

  // The spool folder itself replaced by a link to a folder that is not the user's.
  std::string folder = spoolFolder(idle());
  fs::rename(folder, folder + ".moved");
  fs::create_directory(cups().root() / "rootdir");
  fs::create_directory_symlink(cups().root() / "rootdir", folder);
  job = lp(idle(), {idle().home("linked.txt")}, &err);
  ASSERT_FALSE(job.empty()) << err;
  ASSERT_TRUE(eventually([&] { return cups().backendStatus(job) != -1; }, 30));
  EXPECT_EQ(cups().backendStatus(job), 5);
  EXPECT_TRUE(fs::is_empty(cups().root() / "rootdir"));
  fs::remove(folder);
  fs::rename(folder + ".moved", folder);
}

// A comment line of 1,500 characters makes pstops give up after the job's
// first lines: the backend gets a stub that ends as if it were all. It is
// not delivered (no blank PDF), and the backend's last line says why.
TEST_F(CupsEndToEnd, AJobCutShortByAFilterIsNotDelivered) {
  std::string cut = postScript({"Seite eins"}, "(Abgeschnitten)");
  cut.insert(cut.find("%%EndComments"), "%%Creator: " + std::string(1500, 'A') + "\n");
  printing().give("cut.ps", cut);
  printing().give("after-cut.txt", "danach\n");
  std::vector<std::string> before = desktopPdfs(printing());
  std::string err;
  std::string job = lp(printing(), {printing().home("cut.ps")}, &err);
  ASSERT_FALSE(job.empty()) << err;
  ASSERT_TRUE(eventually([&] { return cups().jobCompleted(job) || cups().backendStatus(job) != -1; }, 30));
  EXPECT_EQ(cups().backendStatus(job), 5) << "not delivered";
  const std::string line = tolvane::shownLine(tolvane::kBackendCutShort);
  // cupsd keeps the first error as the job's state message (here pstops's);
  // the backend's line stands in the job's log after it.
  const std::string said = "[Job " + job.substr(job.rfind('-') + 1) + "] " + line.substr(line.find(' ') + 1);
  EXPECT_NE(cups().errorLog().find(said), std::string::npos) << said;
  // Whatever the job had become would be on the desktop before this one.
  ASSERT_FALSE(lp(printing(), {printing().home("after-cut.txt")}, &err).empty()) << err;
  ASSERT_TRUE(fs::exists(waitForPdf(printing(), "after-cut.pdf")));
  std::vector<std::string> expected = before;
  expected.push_back("after-cut.pdf");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(desktopPdfs(printing()), expected) << "no PDF of the stub";
}

// A PostScript title in Windows-1252 (as Windows programs write it) names
// the PDF as the print command's route names it.
TEST_F(CupsEndToEnd, AWindows1252TitleNamesThePdfAsThePrintCommandDoes) {
  printing().give("koeln.ps", postScript({"Seite eins"}, "Gr\xfc\xdf" "e aus K\xf6ln"));
  std::string err;
  ASSERT_FALSE(lp(printing(), {printing().home("koeln.ps")}, &err).empty()) << err;
  std::string pdf = waitForPdf(printing(), "Gr\u00fc\u00dfe aus K\u00f6ln.pdf");
  EXPECT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(desktopPdfs(printing()));
  fs::remove(pdf);  // the name is another test's too
}

}  // namespace
