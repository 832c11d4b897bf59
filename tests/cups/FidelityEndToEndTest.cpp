// What applications send keeps what it holds: through the private cupsd, as
// a throw-away user, a PDF keeps its text, link, bookmarks and title; a
// groff PDF its text; a PostScript job and a text file become PDFs whose
// titles read as they were written. No page becomes a picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "CupsSuite.h"
#include "e2e/PostScript.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

// An application's PDF: two pages of text, a link to a web page, a bookmark
// for each page and the title "Grüße aus Köln" in UTF-16, as Ghostscript
// makes it from these pdfmarks.
const std::string kLinkedDocument = R"(%!PS-Adobe-3.0
%%EndComments
[ /Title <FEFF0047007200FC00DF006500200061007500730020004B00F6006C006E> /DOCINFO pdfmark
/Helvetica findfont 20 scalefont setfont
[ /Title (Kapitel eins) /OUT pdfmark
72 700 moveto (Kapitel eins: Tolvane) show
[ /Rect [70 600 300 630] /Action << /Subtype /URI /URI (https://example.org/tolvane) >> /Subtype /Link /ANN pdfmark
72 610 moveto (https://example.org/tolvane) show
showpage
[ /Title (Kapitel zwei) /OUT pdfmark
72 700 moveto (Kapitel zwei) show
showpage
)";

std::string infoField(const std::string& pdf, const std::string& field) {
  std::string info = "\n" + toolOutput({"pdfinfo", pdf});
  auto at = info.find("\n" + field + ":");
  if (at == std::string::npos) return "";
  auto from = info.find_first_not_of(' ', at + field.size() + 2);
  return info.substr(from, info.find('\n', from) - from);
}

// Images as large as a page: a page that was turned into a picture.
int pageSizedImages(const std::string& pdf) {
  std::string list = toolOutput({"pdfimages", "-list", pdf});
  int big = 0;
  std::size_t line = list.find("\n---");
  for (line = list.find('\n', line + 1); line != std::string::npos; line = list.find('\n', line + 1)) {
    int page = 0, num = 0, width = 0, height = 0;
    char type[16] = {};
    if (std::sscanf(list.c_str() + line + 1, "%d %d %15s %d %d", &page, &num, type, &width, &height) == 5 &&
        width >= 1000 && height >= 1000)
      ++big;
  }
  return big;
}

struct CupsFidelity : CupsSuite {
  // The file in the printing user's home printed with lp; the PDF of that
  // name on their desktop, once it is there.
  static std::string printed(const std::string& file, const std::string& pdfName) {
    std::string err;
    EXPECT_FALSE(lp(printing(), {printing().home(file)}, &err).empty()) << err;
    return waitForPdf(printing(), pdfName);
  }
};

TEST_F(CupsFidelity, APdfKeepsItsTextLinkBookmarksAndTitle) {
  printing().give("source.ps", kLinkedDocument);
  ASSERT_EQ(printing().run({"/usr/bin/gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                            "-sOutputFile=" + printing().home("brief.pdf"), printing().home("source.ps")})
                .exitStatus,
            0);
  std::string pdf = printed("brief.pdf", "Grüße aus Köln.pdf");
  ASSERT_TRUE(fs::exists(pdf)) << "named after the document's own title, not the file's\n"
                               << cups().errorLog().substr(0, 20000);
  EXPECT_EQ(pdfPages(pdf), 2);
  std::string text = toolOutput({"pdftotext", pdf, "-"});
  EXPECT_NE(text.find("Kapitel eins: Tolvane"), std::string::npos) << text;
  EXPECT_NE(toolOutput({"pdfinfo", "-url", pdf}).find("https://example.org/tolvane"), std::string::npos);
  std::string outlines = toolOutput({"qpdf", "--json", "--json-key=outlines", pdf});
  EXPECT_NE(outlines.find("\"title\": \"Kapitel eins\""), std::string::npos) << outlines;
  EXPECT_NE(outlines.find("\"title\": \"Kapitel zwei\""), std::string::npos) << outlines;
  EXPECT_EQ(infoField(pdf, "Title"), "Grüße aus Köln");
  EXPECT_EQ(pageSizedImages(pdf), 0);
}

TEST_F(CupsFidelity, AGroffPdfKeepsItsTextAndGetsItsJobsTitle) {
  ASSERT_EQ(printing()
                .run({"/bin/sh", "-c",
                      "printf '.TL\\nMemo aus groff\\n.PP\\nHallo Welt.\\n' | groff -ms -Tpdf > \"$HOME/memo.pdf\""})
                .exitStatus,
            0);
  std::string pdf = printed("memo.pdf", "memo.pdf");
  ASSERT_TRUE(fs::exists(pdf)) << cups().errorLog().substr(0, 20000);
  EXPECT_NE(toolOutput({"pdftotext", pdf, "-"}).find("Hallo Welt."), std::string::npos);
  EXPECT_EQ(infoField(pdf, "Title"), "memo") << "groff writes no title: the job's name stands in";
  EXPECT_EQ(pageSizedImages(pdf), 0);
}

TEST_F(CupsFidelity, APostScriptJobsUnicodeTitleReadsInThePdf) {
  printing().give("entwurf.ps", postScript({"Liebe Grüße"}, "Grüße aus Köln (Entwurf)"));
  std::string pdf = printed("entwurf.ps", "Grüße aus Köln (Entwurf).pdf");
  ASSERT_TRUE(fs::exists(pdf)) << cups().errorLog().substr(0, 20000);
  EXPECT_EQ(infoField(pdf, "Title"), "Grüße aus Köln (Entwurf)");
  // Ghostscript writes XMP metadata from PDF 1.4 on (the default is 1.3);
  // where there is any, its title is the same.
  const std::string meta = toolOutput({"pdfinfo", "-meta", pdf});
  if (meta.find("dc:title") != std::string::npos) {
    EXPECT_NE(meta.find(">Grüße aus Köln (Entwurf)<"), std::string::npos) << meta;
  }
  EXPECT_EQ(pageSizedImages(pdf), 0);
}

TEST_F(CupsFidelity, ATextFileBecomesAPdfWithItsText) {
  printing().give("liste.txt", "Erste Zeile\nZweite Zeile\n");
  std::string pdf = printed("liste.txt", "liste.pdf");
  ASSERT_TRUE(fs::exists(pdf)) << cups().errorLog().substr(0, 20000);
  std::string text = toolOutput({"pdftotext", pdf, "-"});
  EXPECT_NE(text.find("Erste Zeile"), std::string::npos) << text;
  EXPECT_NE(text.find("Zweite Zeile"), std::string::npos) << text;
  EXPECT_FALSE(infoField(pdf, "Title").empty());
  EXPECT_EQ(infoField(pdf, "Title").find("\xC3\x83"), std::string::npos) << "not UTF-8 read as Latin-1";
  EXPECT_EQ(pageSizedImages(pdf), 0);
}

}  // namespace
