// The title in the PDF's properties: the whole title of the job's title line
// as the user wrote it (UTF-8 or Windows-1252), else the PDF's stem; set by
// the converter's pdfmark behind the input, with the real Ghostscript.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ConverterFixture.h"
#include "ProgramRunner.h"
#include "converter/DocumentTitle.h"
#include "platform/linux/LinuxProcesses.h"

using namespace tolvane;
using tolvane::test::ConverterFixture;
using tolvane::test::Job;

namespace {

// The converter with the system's Ghostscript, unattended, settings at their
// defaults but for the PDF version; it neither opens the PDF nor deletes the
// job.
struct RealJob : Job {
  LinuxProcesses system{std::getenv("PATH") ? std::getenv("PATH") : ""};

  explicit RealJob(const std::string& pdfVersion = "1.3") {
    attended = false;
    programs = &system;
    std::string gs = system.find("gs").value_or("");
    dir.write("windows/Tolvane.ini", "gswin32c = " + gs + "\r\nparam = " + kDefaultGsParam +
                                         "\r\nopenpdf = false\r\nPdfQuality = prepress\r\nPdfVersion = " + pdfVersion +
                                         "\r\nPdfFontRes = 600\r\nPdfImageRes = 600\r\nAutoRun = false\r\n"
                                         "DelPs = false\r\n");
  }
  bool hasGhostscript() { return system.find("gs").has_value(); }

  // A job of one page whose head holds these lines.
  void job(const std::string& name, const std::string& head) {
    dir.write(name, "%!PS-Adobe-3.0\n" + head + "%%EndComments\n"
                    "/Helvetica findfont 24 scalefont setfont 72 700 moveto (Seite eins) show showpage\n");
  }
  // The title in the properties of the PDF at path; "(unreadable)" when it
  // can't be read.
  std::string titleOf(const std::string& path) const { return FakeServices::pdf.title(path).value_or("(unreadable)"); }
};

}  // namespace

TEST(DocumentTitle, TheTitleLinesTitleInUnicodeElseThePdfsStem) {
  struct Case { const char* what; std::string head, title; };
  for (const auto& c : {
           Case{"UTF-8", "%%Title: Grüße aus Köln (Entwurf)\n", "Grüße aus Köln (Entwurf)"},
           Case{"Windows-1252", "%%Title: Gr\xFC\xDF" "e aus K\xF6ln \x80 5\n", "Grüße aus Köln € 5"},
           Case{"a PostScript string, as the CUPS filters write it", "%%Title: (Gr\\374\\337e \\(2\\))\n",
                "Grüße (2)"},
           Case{"ASCII with the marks of a PostScript string", "%%Title: Plan (A) \\ B) [x]\n", "Plan (A) \\ B) [x]"},
           Case{"no title line", "%%Creator: Writer\n", "Brief"},
           Case{"an empty title", "%%Title:    \n", "Brief"},
       }) {
    RealJob j;
    if (!j.hasGhostscript()) GTEST_SKIP() << "no Ghostscript";
    j.job("Brief.ps", c.head);
    EXPECT_EQ(j.convert("\"" + (j.dir / "Brief.ps") + "\" /a"), kExitOk) << c.what;
    EXPECT_EQ(j.titleOf(j.dir / "Brief.pdf"), c.title) << c.what;
    EXPECT_EQ(j.dir.entries(true), 2) << c.what << ": the job and its PDF, nothing beside";
  }
}

// At PDF 1.4 Ghostscript writes XMP metadata too: its title is the same.
TEST(DocumentTitle, TheMetadataNameTheSameTitle) {
  RealJob j("1.4");
  if (!j.hasGhostscript()) GTEST_SKIP() << "no Ghostscript";
  j.job("Brief.ps", "%%Title: Grüße aus Köln (Entwurf)\n");
  ASSERT_EQ(j.convert("\"" + (j.dir / "Brief.ps") + "\" /a"), kExitOk);
  EXPECT_EQ(j.titleOf(j.dir / "Brief.pdf"), "Grüße aus Köln (Entwurf)");
  std::string xmp = tolvane::test::toolOutput({"pdfinfo", "-meta", j.dir / "Brief.pdf"});
  EXPECT_NE(xmp.find("<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Grüße aus Köln (Entwurf)</rdf:li>"),
            std::string::npos)
      << xmp;
}

// The quiet form's PDF is named by its caller: a job without a title takes
// that name's stem.
TEST(DocumentTitle, TheQuietFormsPdfNamesAJobWithoutATitle) {
  RealJob j;
  if (!j.hasGhostscript()) GTEST_SKIP() << "no Ghostscript";
  j.job("in.ps", "");
  EXPECT_EQ(j.convert("/q /o \"" + (j.dir / "bericht 2024.pdf") + "\" \"" + (j.dir / "in.ps") + "\""), kExitOk);
  EXPECT_EQ(j.titleOf(j.dir / "bericht 2024.pdf"), "bericht 2024");
}

TEST(DocumentTitle, TheStemOfThePdfsName) {
  struct Case { const char* pdf, *stem; };
  for (auto c : {Case{"/d/Brief.pdf", "Brief"}, Case{"/d/Brief.PDF", "Brief"}, Case{"/d/a.b.pdf", "a.b"},
                 Case{"/d/Brief.pdf.pdf", "Brief.pdf"}, Case{"/d/Brief", "Brief"}, Case{"Grüße.pdf", "Grüße"}})
    EXPECT_EQ(pdfStem(c.pdf), c.stem) << c.pdf;
}

// A title of a title line's full length still reaches Ghostscript as one
// argument that Linux takes: it is cut, on a character boundary.
TEST(DocumentTitle, ALongTitleIsCutOnACharacter) {
  ConverterFixture f;
  std::string title;
  for (int i = 0; i < 40000; ++i) title += "ü";
  f.dir.write("Brief.ps", "%!PS\n%%Title: x" + title + "\n");
  std::string cut = documentTitle(f.files, f.dir / "Brief.ps", f.dir / "Brief.pdf");
  EXPECT_EQ(cut.size(), kDocumentTitleLimit - 1) << "one byte of a character is left out";
  EXPECT_EQ(cut, ("x" + title).substr(0, kDocumentTitleLimit - 1));
}

// The collection file runs the jobs of the spool folder by their paths, which
// may hold "title": its own PDF's stem is its title.
TEST(DocumentTitle, ACollectionFileIsTitledByItsPdf) {
  ConverterFixture f;
  struct Case { const char* job, *pdf, *title; };
  for (auto c : {Case{"MultiDoc.ps", "MultiDoc.pdf", "MultiDoc"},
                 Case{"multidoc (2).ps", "MultiDoc (2).pdf", "MultiDoc (2)"}}) {
    f.dir.write(c.job, "(/home/u/Subtitles/1.ps) run\r\n\r\n");
    EXPECT_EQ(documentTitle(f.files, f.dir / c.job, f.dir / c.pdf), c.title) << c.job;
  }
}
