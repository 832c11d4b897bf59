// Multi-document mode with the real converter and Ghostscript: the assistant
// runs in this process on the virtual clock, and each converter it starts is
// the built program, run to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "AssistantFixture.h"
#include "SamplePdf.h"
#include "PostScript.h"
#include "TestHome.h"
#include "BuiltPdfReader.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

// The assistant, collecting, whose converters are the built program run to
// their end in a test home over the fixture's folder.
struct Collecting : AssistantFixture {
  Collecting() {
    std::filesystem::remove(dir / "programs/Tolvane/Tolvane");
    std::filesystem::create_symlink(builtProgram("converter/Tolvane"), dir / "programs/Tolvane/Tolvane");
    env = programEnvironment(makeTestHome(dir.path()));
    env["TolvaneWorkingDir"] = spool();
    processes.setBehaviour({true, 1, 0, [this](std::vector<std::string> argv) {
                              argv[0] = LinuxFiles().resolve(argv[0]).value_or(argv[0]);
                              converterStatus = runInEnvironment(argv, env).exitStatus;
                            }});
    start();
    assistant->clickMultiDocMode();
  }
  std::map<std::string, std::string> env;
  int converterStatus = -1;
};

}  // namespace

TEST(CollectedConversion, ThreeJobsBecomeOnePdfWithAllTheirPages) {
  Collecting f;
  int pagesIn = 0;
  for (int job = 1; job <= 3; ++job) {
    std::vector<std::string> pages(static_cast<std::size_t>(job), "Job " + std::to_string(job));
    pagesIn += job;
    f.print(postScript(pages, "Teil " + std::to_string(job)));
    f.poll();
  }
  f.assistant->clickMultiDocMode();
  EXPECT_EQ(f.converterStatus, 0);
  std::string pdf = f.desktop("MultiDoc.pdf");
  ASSERT_TRUE(f.exists(pdf));
  std::string info = toolOutput({"pdfinfo", pdf});
  auto at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(at + 6)), pagesIn) << info;
  EXPECT_EQ(tolvane::test::builtPdfDocuments().title(pdf).value_or("(unreadable)"), "MultiDoc")
      << "not the title of a job it collected";
  std::string text = toolOutput({"pdftotext", pdf, "-"});
  EXPECT_LT(text.find("Job 1"), text.find("Job 2"));
  EXPECT_LT(text.find("Job 2"), text.find("Job 3"));
  EXPECT_FALSE(f.exists(f.desktop("MultiDoc.ps")));
  for (const char* n : {"1.ps", "2.ps", "3.ps"}) EXPECT_FALSE(f.exists(f.spool(n)));
}

// A PDF job among PostScript jobs: one PDF with every page in print order,
// and a bookmark at the first page of each document, titled after it.
TEST(CollectedConversion, PdfAndPostScriptJobsBecomeOnePdfWithABookmarkEach) {
  Collecting f;
  f.print(postScript({"Brief 1"}, "Grüße aus Köln (Entwurf)"));
  f.poll();
  f.print(pdfSample({"Anlage 1", "Anlage 2"}, "(Anlage)"));
  f.poll();
  f.print(postScript({"Notiz 1"}, "Notiz"));
  f.poll();
  f.assistant->clickMultiDocMode();
  std::string pdf = f.desktop("MultiDoc.pdf");
  ASSERT_TRUE(f.exists(pdf));
  std::string text = toolOutput({"pdftotext", pdf, "-"});
  std::vector<std::size_t> at;
  for (const char* page : {"Brief 1", "Anlage 1", "Anlage 2", "Notiz 1"}) at.push_back(text.find(page));
  for (std::size_t i = 0; i < at.size(); ++i) ASSERT_NE(at[i], std::string::npos) << i << "\n" << text;
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;
  std::string outlines = toolOutput({"qpdf", "--json", "--json-key=outlines", pdf});
  std::vector<std::pair<std::string, int>> expected = {
      {"Grüße aus Köln (Entwurf)", 1}, {"Anlage", 2}, {"Notiz", 4}};
  std::size_t from = 0;
  for (const auto& [title, page] : expected) {
    auto pos = outlines.find("\"destpageposfrom1\": " + std::to_string(page), from);
    ASSERT_NE(pos, std::string::npos) << title << "\n" << outlines;
    auto titled = outlines.find("\"title\": \"" + title + "\"", pos);
    ASSERT_NE(titled, std::string::npos) << title << "\n" << outlines;
    from = titled;
  }
  EXPECT_EQ(outlines.find("\"title\"", from + 1), std::string::npos) << "three bookmarks:\n" << outlines;
}
