// PdfDocuments through the PDF reader, tolvane-pdf: what it reads, how it is
// asked, and its bounds. A document that would take more memory or time
// than the reader may have fails as an unreadable one does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "BuiltPdfReader.h"
#include "HostilePdf.h"
#include "ProgramRunner.h"
#include "SamplePdf.h"
#include "TempDir.h"
#include "platform/fake/VirtualClock.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

// A stand-in for the reader: a shell script, run as the reader is.
std::string standIn(const TempDir& t, const std::string& script) {
  t.write("reader", "#!/bin/sh\n" + script + "\n");
  ::chmod((t / "reader").c_str(), 0755);
  return t / "reader";
}

// "Kündigung für Herrn Müller", as a PDF text string.
const std::string kUnicodeTitle =
    "<FEFF004B00FC006E0064006900670075006E00670020006600FC007200200048006500720072006E0020004D00FC006C006C00650072>";

}  // namespace

TEST(PdfReader, TellsTitleAndFactsAndWritesTheTitleItIsGiven) {
  TempDir t;
  t.write("in.pdf", pdfSample({"eins", "zwei"}, kUnicodeTitle));
  LinuxPdfDocuments pdf = builtPdfDocuments();
  EXPECT_EQ(pdf.title(t / "in.pdf").value_or("(failed)"), "Kündigung für Herrn Müller");
  auto facts = pdf.facts(t / "in.pdf");
  ASSERT_TRUE(facts) << facts.failure().text();
  EXPECT_EQ(facts->title, "Kündigung für Herrn Müller");
  EXPECT_EQ(facts->fontsWithoutTextMap, 0);
  EXPECT_TRUE(pdf.check(t / "in.pdf"));
  for (const std::string& title :
       {std::string("Brief\nmit \"Zeilen\" und 'Zeichen' $HOME"), std::string("Grüße"), std::string(5000, 'x')}) {
    t.write("out.pdf", "");
    Status written = pdf.writeWithTitle(t / "in.pdf", t / "out.pdf", title);
    ASSERT_TRUE(written) << written.failure().text();
    EXPECT_EQ(pdf.title(t / "out.pdf").value_or("(failed)"), title.substr(0, 4000));
    EXPECT_EQ(pdfPages(t / "out.pdf"), 2);
  }
}

// Other users see a program's arguments: the title to set is not among
// them, it comes on the reader's input.
TEST(PdfReader, TheTitleToSetComesOnTheInputNotTheArguments) {
  TempDir t;
  std::string reader = standIn(t, "printf '%s\\n' \"$@\" > \"" + (t / "args") + "\"; cat > \"" + (t / "input") + "\"");
  Status done = LinuxPdfDocuments(reader).writeWithTitle(t / "in.pdf", t / "out.pdf", "Kündigung Müller");
  EXPECT_TRUE(done) << done.failure().text();
  EXPECT_EQ(t.read("args"), "rewrite\n" + (t / "in.pdf") + "\n" + (t / "out.pdf") + "\n--title\n");
  EXPECT_EQ(t.read("input"), "Kündigung Müller");
}

// A megabyte on disk whose information dictionary lies in an object stream
// that unpacks into a gigabyte: libqpdf alone took 2.1 GB and 37 s for its
// title. The reader ends at its memory bound (here a quarter of the
// programs' own, which is quicker to reach), and every call fails.
TEST(PdfReader, ADocumentThatUnpacksIntoAGigabyteIsUnreadable) {
  if (!tolvane::LinuxPdfDocuments::kMemoryBounded)
    GTEST_SKIP() << "a build with AddressSanitizer bounds no reader's memory";
  TempDir t;
  writeHostilePdf(t / "small.pdf", 2);
  writeHostilePdf(t / "huge.pdf", 1024);
  ASSERT_LT(std::ifstream(t / "huge.pdf", std::ios::ate).tellg(), 2 * 1024 * 1024);
  LinuxPdfDocuments pdf(builtPdfReader(), {.memoryBytes = 256 << 20});
  EXPECT_EQ(pdf.title(t / "small.pdf").value_or("(failed)"), "Hidden") << "the same, a little smaller, reads well";
  t.write("out.pdf", "");
  auto title = pdf.title(t / "huge.pdf");
  auto facts = pdf.facts(t / "huge.pdf");
  const std::pair<const char*, Status> calls[] = {
      {"title", title ? Status() : Status(title.failure())},
      {"facts", facts ? Status() : Status(facts.failure())},
      {"rewrite", pdf.writeWithTitle(t / "huge.pdf", t / "out.pdf", "Neu")},
  };
  for (const auto& [what, status] : calls) {
    ASSERT_FALSE(status) << what;
    EXPECT_EQ(status.failure().errorNumber, ENOMEM) << what << ": " << status.failure().text();
    EXPECT_NE(status.failure().text().find("it needs more memory than the PDF reader may take"), std::string::npos)
        << status.failure().text();
  }
}

TEST(PdfReader, AReaderPastItsTimeIsStoppedAndTheCallFails) {
  TempDir t;
  VirtualClock clock;
  LinuxPdfDocuments pdf(standIn(t, "exec sleep 600"), {.readMs = 5000, .rewriteMs = 9000}, &clock);
  auto title = pdf.title(t / "in.pdf");
  ASSERT_FALSE(title);
  EXPECT_EQ(title.failure().text(),
            "read the PDF " + (t / "in.pdf") + ": the PDF reader took longer than 5 s and was stopped");
  EXPECT_GE(clock.nowMs(), 5000);
  Status rewritten = pdf.rewrite(t / "in.pdf", t / "out.pdf", {});
  ASSERT_FALSE(rewritten);
  EXPECT_NE(rewritten.failure().text().find("longer than 9 s"), std::string::npos);
}

TEST(PdfReader, AReaderThatFailsOrAnswersNothingUsableIsAFailure) {
  struct Case { const char* what; std::string script; std::string why; };
  for (const auto& c : {Case{"killed", "kill -SEGV $$", "the PDF reader ended by signal 11 (Segmentation fault)"},
                        Case{"says why", "echo '5 the disk went away' >&2; exit 1",
                             "Input/output error (the disk went away)"},
                        Case{"odd status", "exit 7", "the PDF reader ended with status 7"},
                        Case{"a crash's words", "echo 'terminate called' >&2; exit 1", ": terminate called"},
                        Case{"no facts", "echo nonsense", "the PDF reader's answer has no facts"}}) {
    TempDir t;
    auto facts = LinuxPdfDocuments(standIn(t, c.script)).facts(t / "in.pdf");
    ASSERT_FALSE(facts) << c.what;
    EXPECT_EQ(facts.failure().operation, "read the PDF") << c.what;
    EXPECT_EQ(facts.failure().subject, t / "in.pdf") << c.what;
    EXPECT_NE(facts.failure().text().find(c.why), std::string::npos) << c.what << ": " << facts.failure().text();
  }
  TempDir t;
  auto missing = LinuxPdfDocuments(t / "no-reader").title(t / "in.pdf");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.failure().text().find("the PDF reader did not start"), std::string::npos);
}

// What Ghostscript leaves on a full disk: a PDF cut short, its trailer lost.
TEST(PdfReader, OnlyAWholePdfWithPagesPassesTheCheck) {
  TempDir t;
  const std::string whole = pdfSample({"eins"}, "(Brief)");
  struct Case { const char* what; std::string bytes; bool passes; };
  for (const auto& c : {Case{"whole", whole, true}, Case{"a line end after its end", whole + "\r\n", true},
                        Case{"its last line cut", whole.substr(0, whole.size() - 6), false},
                        Case{"cut in half", whole.substr(0, whole.size() / 2), false},
                        Case{"only its header", whole.substr(0, 9), false}, Case{"empty", "", false},
                        Case{"no pages", pdfSample({}, "(Brief)"), false},
                        Case{"cross-reference off by one", whole.substr(0, 9) + " " + whole.substr(9), false}}) {
    t.write("out.pdf", c.bytes);
    Status checked = builtPdfDocuments().check(t / "out.pdf");
    EXPECT_EQ(static_cast<bool>(checked), c.passes) << c.what << (checked ? "" : ": " + checked.failure().text());
  }
}

// A copy with changes is read again before the call says it is done.
TEST(PdfReader, ARewriteWhoseResultIsNoWholePdfFails) {
  TempDir t;
  t.write("in.pdf", pdfSample({}, ""));
  t.write("out.pdf", "");
  Status written = builtPdfDocuments().writeWithTitle(t / "in.pdf", t / "out.pdf", "Brief");
  ASSERT_FALSE(written);
  EXPECT_NE(written.failure().text().find("what was written is no whole PDF: it has no pages"), std::string::npos)
      << written.failure().text();
}
