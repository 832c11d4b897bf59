// Jobs whose data is a PDF: named from the document's own title, else from
// the title the spooler gave the job, and never taken for the stop request.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <optional>

#include "AssistantFixture.h"
#include "common/SpoolProtocol.h"
#include "SamplePdf.h"

using namespace tolvane;
using tolvane::test::AssistantFixture;
using tolvane::test::pdfSample;

namespace {

struct PdfJobs : AssistantFixture {
  PdfJobs() { start(); }
  std::string spoolFile() const { return spool(kSpoolFileName); }
  // The spooler's note on the job, as the CUPS backend attaches it. False
  // where the file system keeps no such notes.
  bool note(const std::string& title) const {
    return ::setxattr(spoolFile().c_str(), kJobTitleTag.c_str(), title.data(), title.size(), 0) == 0;
  }
};

// "Grüße aus Köln" in UTF-16BE, as a PDF string.
const std::string kUnicodeTitle = "<FEFF0047007200FC00DF006500200061007500730020004B00F6006C006E>";

}  // namespace

TEST(PdfJob, IsNamedFromItsOwnTitleElseFromTheSpoolersElseAsNewPdf) {
  struct Case {
    const char* what;
    std::string data;
    std::optional<std::string> noted;
    std::string name;
  } cases[] = {
      {"its own title, in Unicode", pdfSample({"a"}, kUnicodeTitle), "sAH1QO", "Grüße aus Köln.ps"},
      {"its own title over the spooler's", pdfSample({"a"}, "(Brief an Anna)"), "brief.odt", "Brief an Anna.ps"},
      {"a placeholder title gives way", pdfSample({"a"}, "(Untitled)"), "brief.odt", "brief.ps"},
      {"blanks say nothing", pdfSample({"a"}, "(   )"), "Example Domain", "Example Domain.ps"},
      {"no title of its own", pdfSample({"a"}, ""), "Example Domain", "Example Domain.ps"},
      {"the title rule cuts the spooler's", pdfSample({"a"}, ""), "C:/Daten/Rechnung 2002.doc",
       "Rechnung 2002.ps"},
      {"a PDF that can't be read", "%PDF-1.4\nnothing of a PDF\n", "Bericht", "Bericht.ps"},
      {"a pipe's placeholder, as for PostScript", pdfSample({"a"}, "(Untitled)"), "(stdin)", "stdin.ps"},
      {"no title anywhere", pdfSample({"a"}, ""), std::nullopt, "NewPDF.ps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PdfJobs j;
    j.print(c.data);
    if (c.noted && !j.note(*c.noted)) GTEST_SKIP() << "the file system keeps no user.* extended attributes";
    EXPECT_EQ(j.poll(), -1);
    EXPECT_EQ(j.dir.read("home/Desktop/" + c.name), c.data) << "moved whole, not rewritten";
    ASSERT_EQ(j.startedArgs().size(), 1u);
    EXPECT_EQ(j.startedArgs()[0][1], j.desktop(c.name));
  }
}

// The stop request is PostScript that Setup writes; a PDF that reads like it
// is a document like any other.
TEST(PdfJob, APdfThatReadsLikeTheStopRequestIsConverted) {
  for (const std::string& data :
       {pdfSample({"a"}, "(Entwurf: BeEnde dIch, TolvaneA.EXE!)"),
        "%PDF-1.4\n% title = BeEnde dIch, TolvaneA.EXE!\n" + pdfSample({"a"}, "").substr(9)}) {
    PdfJobs j;
    j.print(data);
    EXPECT_EQ(j.poll(), -1) << "the assistant goes on";
    EXPECT_EQ(j.startedArgs().size(), 1u);
    EXPECT_FALSE(j.exists(j.spool("Step1.ps")));
  }
}
