// Multi-document mode with the real converter and Ghostscript: the assistant
// runs in this process on the virtual clock, and each converter it starts is
// the built program, run to its end.
#include <gtest/gtest.h>

#include "AssistantFixture.h"
#include "PostScript.h"
#include "TestHome.h"
#include "platform/linux/LinuxPdfDocuments.h"

using namespace tolvane;
using namespace tolvane::test;

TEST(CollectedConversion, ThreeJobsBecomeOnePdfWithAllTheirPages) {
  AssistantFixture f;
  std::filesystem::remove(f.dir / "programs/Tolvane/Tolvane");
  std::filesystem::create_symlink(builtProgram("converter/Tolvane"), f.dir / "programs/Tolvane/Tolvane");
  // The converters run in a test home over the fixture's folder.
  auto env = programEnvironment(makeTestHome(f.dir.path()));
  env["TolvaneWorkingDir"] = f.spool();
  int converterStatus = -1;
  f.processes.setBehaviour({true, 1, 0, [&](std::vector<std::string> argv) {
                              argv[0] = LinuxFiles().resolve(argv[0]).value_or(argv[0]);
                              converterStatus = runInEnvironment(argv, env).exitStatus;
                            }});
  f.start();
  f.assistant->clickMultiDocMode();
  int pagesIn = 0;
  for (int job = 1; job <= 3; ++job) {
    std::vector<std::string> pages(static_cast<std::size_t>(job), "Job " + std::to_string(job));
    pagesIn += job;
    f.print(postScript(pages, "Teil " + std::to_string(job)));
    f.poll();
  }
  f.assistant->clickMultiDocMode();
  EXPECT_EQ(converterStatus, 0);
  std::string pdf = f.desktop("MultiDoc.pdf");
  ASSERT_TRUE(f.exists(pdf));
  std::string info = toolOutput({"pdfinfo", pdf});
  auto at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(at + 6)), pagesIn) << info;
  EXPECT_EQ(LinuxPdfDocuments().title(pdf).value_or("(unreadable)"), "MultiDoc")
      << "not the title of a job it collected";
  std::string text = toolOutput({"pdftotext", pdf, "-"});
  EXPECT_LT(text.find("Job 1"), text.find("Job 2"));
  EXPECT_LT(text.find("Job 2"), text.find("Job 3"));
  EXPECT_FALSE(f.exists(f.desktop("MultiDoc.ps")));
  for (const char* n : {"1.ps", "2.ps", "3.ps"}) EXPECT_FALSE(f.exists(f.spool(n)));
}
