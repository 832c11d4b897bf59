// Jobs that are PDF already (an application's PDF that the print queue passed
// on, under the job's ".ps" name): delivered as the application made it,
// never through Ghostscript, with its stem as title where it has none; one
// that can't be read still reaches the user unchanged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "ConverterFixture.h"
#include "ProgramRunner.h"
#include "HostilePdf.h"
#include "SamplePdf.h"
#include "BuiltPdfReader.h"

using namespace tolvane;
using tolvane::test::applicationPdf;
using tolvane::test::fileText;
using tolvane::test::Job;
using tolvane::test::toolOutput;

namespace {

// "Grüße aus Köln (Entwurf)" as a PDF text string in UTF-16BE.
const std::string kUnicodeTitle =
    "<FEFF0047007200FC00DF006500200061007500730020004B00F6006C006E002000280045006E007400770075007200660029>";

// The title in the properties of the PDF at path, as libqpdf reads it.
std::string titleOf(const std::string& path) {
  return tolvane::test::builtPdfDocuments().title(path).value_or("(unreadable)");
}

// Data that begins as a PDF does and is none.
const std::string kBrokenPdf = "%PDF-1.4\n" + std::string(3000, '#') + "\nnot a PDF at all\n";

}  // namespace

// The bytes are the application's, whatever the converter's settings say;
// the job ends as a PostScript job does: the job deleted, the PDF opened.
TEST(PdfJob, APdfWithItsTitleGoesOnAsItCame) {
  for (bool olderPdf : {false, true}) {
    Job j;
    const std::string bytes = applicationPdf(kUnicodeTitle);
    j.dir.write("Brief.ps", bytes);
    if (olderPdf) j.dir.write("Brief.pdf", "%PDF old");
    EXPECT_EQ(j.convert("\"" + j.ps() + "\""), kExitOk);
    EXPECT_TRUE(j.processes.started().empty()) << "no Ghostscript";
    EXPECT_EQ(fileText(j.pdf()), bytes);
    EXPECT_EQ(titleOf(j.pdf()), "Grüße aus Köln (Entwurf)");
    EXPECT_FALSE(j.files.exists(j.ps()));
    EXPECT_EQ(j.processes.detached(), (std::vector<std::vector<std::string>>{{"xdg-open", j.pdf()}}));
    EXPECT_EQ(j.converter->model().label1, j.pdf() + " Fertig!");
    EXPECT_EQ(j.dir.entries(true), 1) << "only the PDF";
  }
}

// Without a title of its own the PDF is named by its stem, and keeps its
// pages, text, link and bookmarks.
TEST(PdfJob, APdfWithoutTitleIsTitledByItsStem) {
  // "@" stands for the test's folder. The quiet form takes its names in lower case.
  struct Case { const char* form; std::string commandLine, pdf, title; };
  for (const auto& c :
       {Case{"auto-run", "\"@/Brief.ps\" /a", "Brief.pdf", "Brief"},
        Case{"quiet", "/q /o \"@/bericht 2024.pdf\" \"@/Brief.ps\"", "bericht 2024.pdf", "bericht 2024"}}) {
    Job j;
    std::string line = c.commandLine;
    for (auto at = line.find('@'); at != std::string::npos; at = line.find('@')) line.replace(at, 1, j.dir.path());
    j.dir.write("Brief.ps", applicationPdf(""));
    EXPECT_EQ(j.convert(line), kExitOk) << c.form;
    EXPECT_TRUE(j.processes.started().empty()) << c.form;
    const std::string pdf = j.dir / c.pdf;
    EXPECT_EQ(titleOf(pdf), c.title) << c.form;
    EXPECT_EQ(tolvane::test::pdfPages(pdf), 2) << c.form;
    std::string text = toolOutput({"pdftotext", pdf, "-"});
    EXPECT_NE(text.find("Hello from page one"), std::string::npos) << text;
    EXPECT_NE(text.find("Second page text"), std::string::npos) << text;
    EXPECT_NE(toolOutput({"pdfinfo", "-url", pdf}).find("https://example.org/tolvane"), std::string::npos) << c.form;
    std::string outlines = toolOutput({"qpdf", "--json", "--json-key=outlines", pdf});
    EXPECT_NE(outlines.find("\"title\": \"Erste Seite\""), std::string::npos) << outlines;
    EXPECT_NE(outlines.find("\"title\": \"Zweite Seite\""), std::string::npos) << outlines;
  }
}

// What qpdf can't read is still the user's document: it arrives unchanged,
// and the diagnostics say why it went on as it came.
// A PDF that CUPS made of a text file has a font whose text can't be read
// out: the PDF delivered gets the font's text map, and keeps its title.
TEST(PdfJob, ATextFilesPdfGetsItsTextMap) {
  const std::string filter = "/usr/lib/cups/filter/texttopdf";
  if (!std::filesystem::exists(filter)) GTEST_SKIP() << "CUPS's texttopdf is not installed";
  Job j;
  j.dir.write("liste.txt", "Äpfel und Birnen\n");
  auto made = tolvane::test::runInEnvironment(
      {"/bin/sh", "-c", filter + " 1 u liste.txt 1 '' \"$0\" > \"$1\"", j.dir / "liste.txt", j.ps()},
      {{"CHARSET", "utf-8"}, {"PATH", "/usr/bin:/bin"}});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const std::string title = titleOf(j.ps());
  EXPECT_EQ(j.convert("\"" + j.ps() + "\""), kExitOk);
  EXPECT_NE(toolOutput({"pdftotext", j.pdf(), "-"}).find("Äpfel und Birnen"), std::string::npos);
  EXPECT_EQ(titleOf(j.pdf()), title);
  EXPECT_TRUE(j.processes.started().empty()) << "no Ghostscript";
}

TEST(PdfJob, APdfThatCantBeReadIsDeliveredUnchanged) {
  Job j("openpdf = false\r\n");
  j.dir.write("Brief.ps", kBrokenPdf);
  EXPECT_EQ(j.convert("\"" + j.ps() + "\" /a"), kExitOk);
  EXPECT_TRUE(j.processes.started().empty());
  EXPECT_EQ(fileText(j.pdf()), kBrokenPdf);
  EXPECT_TRUE(j.diagnostics.saidSomething(j.ps())) << "names the file";
  EXPECT_TRUE(j.diagnostics.saidSomething("the PDF is delivered as it came"));
  EXPECT_EQ(j.lastMessage(), j.pdf() + " wurde erstellt!");
  EXPECT_EQ(j.dir.entries(true), 1);
}

// A copy with its title is read back before it counts as written: one that
// is not a whole PDF with pages is not delivered, the PDF goes on as it came.
TEST(PdfJob, ACopyThatDoesNotReadBackWholeIsNotDelivered) {
  Job j("openpdf = false\r\n");
  const std::string pageless = tolvane::test::pdfSample({}, "");
  j.dir.write("Brief.ps", pageless);
  EXPECT_EQ(j.convert("\"" + j.ps() + "\" /a"), kExitOk);
  EXPECT_EQ(fileText(j.pdf()), pageless);
  EXPECT_TRUE(j.diagnostics.saidSomething("what was written is no whole PDF: it has no pages"));
  EXPECT_EQ(j.dir.entries(true), 1) << "the copy that failed is removed";
}

// A megabyte whose information dictionary lies in an object stream that
// unpacks into a gigabyte: the PDF reader ends at its memory bound, and the
// PDF goes on as any PDF that can't be read.
TEST(PdfJob, APdfThatUnpacksIntoAGigabyteIsDeliveredUnchanged) {
  if (!tolvane::LinuxPdfDocuments::kMemoryBounded)
    GTEST_SKIP() << "a build with AddressSanitizer bounds no reader's memory";
  Job j("openpdf = false\r\n");
  tolvane::test::writeHostilePdf(j.ps(), 1024);
  const std::string bytes = fileText(j.ps());
  EXPECT_EQ(j.convert("\"" + j.ps() + "\" /a"), kExitOk);
  EXPECT_TRUE(fileText(j.pdf()) == bytes) << "the same bytes";
  EXPECT_TRUE(j.diagnostics.saidSomething("it needs more memory than the PDF reader may take)"
                                          "; the PDF is delivered as it came"));
  EXPECT_FALSE(j.files.exists(j.ps()));
}

// On a full disk (files can't grow past a few bytes) no PDF is made: an
// older PDF stays as it was, the job stays, and nothing else is left,
// whether the PDF is copied or written with its title.
TEST(PdfJob, AFullDiskLeavesTheOlderPdfAndNothingBeside) {
  struct Case { const char* what; std::string job; };
  for (const auto& c : {Case{"with its title", applicationPdf(kUnicodeTitle)}, Case{"without", applicationPdf("")},
                        Case{"unreadable", kBrokenPdf}}) {
    Job j;
    j.dir.write("Brief.ps", c.job);
    j.dir.write("Brief.pdf", "%PDF old");
    pid_t pid = ::fork();
    if (pid == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {1024, 1024};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      int code = j.convert("\"" + j.ps() + "\" /a");
      bool toldWhy = j.diagnostics.saidSomething("the PDF could not be written: copy to ");
      ::_exit(code == kExitFailed && toldWhy ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": fails and says why";
    EXPECT_EQ(j.dir.read("Brief.pdf"), "%PDF old") << c.what;
    EXPECT_EQ(fileText(j.ps()), c.job) << c.what;
    EXPECT_EQ(j.dir.entries(true), 2) << c.what << ": nothing of the write is left";
  }
}
