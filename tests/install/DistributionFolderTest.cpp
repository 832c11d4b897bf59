// `cmake --install` into a temporary prefix: the distribution folder holds
// the programs, ready to run, and the site pages beside the assistant. One
// test, so that no two installs of the build run at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "SamplePdf.h"
#include "e2e/TestHome.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

TEST(Install, FillsTheDistributionFolderWithProgramsThatRun) {
  TestHome h;
  TempDir prefix;
  auto installed = h.run({TOLVANE_CMAKE_COMMAND, "--install", TOLVANE_BUILD_DIR, "--prefix", prefix.path()});
  ASSERT_EQ(installed.exitStatus, 0) << installed.out << installed.err;
  const std::string dist = prefix / "lib/tolvane/";

  std::set<std::string> entries;
  for (const auto& e : fs::directory_iterator(dist)) entries.insert(e.path().filename().string());
  EXPECT_EQ(entries, (std::set<std::string>{"Drucker.txt", "Setup", "Tolvane", "TolvaneA", "cups", "site",
                                            "tolvane-converter-window", "tolvane-login", "tolvane-pdf",
                                            "tolvane-print", "tolvane-registry", "tolvane-screenshots"}));
  // The CUPS policy block and the PPD that Drucker.txt tells the administrator to use.
  EXPECT_TRUE(fs::is_regular_file(dist + "cups/tolvane-policy.conf"));
  EXPECT_EQ(fileText(dist + "cups/Tolvane.ppd"), fileText(std::string(TOLVANE_SOURCE_DIR) + "/cups/Tolvane.ppd"));
  for (const char* program :
       {"Setup", "Tolvane", "tolvane-converter-window", "TolvaneA", "tolvane-login", "tolvane-pdf", "tolvane-print",
        "tolvane-registry", "tolvane-screenshots"}) {
    EXPECT_TRUE(fs::is_regular_file(dist + program)) << program;
    EXPECT_EQ(::access((dist + program).c_str(), X_OK), 0) << program << " is not executable";
  }
  for (const char* page : {"index.html", "tolvane.htm"}) {
    std::string source = std::string(TOLVANE_SOURCE_DIR) + "/assistant/site/" + page;
    ASSERT_TRUE(fs::is_regular_file(dist + "site/" + page)) << page;
    EXPECT_EQ(fs::file_size(dist + "site/" + page), fs::file_size(source)) << page;
  }

  // The CUPS backend lands in the distribution folder only: the test install
  // leaves the system's backend folder alone.
  const std::string backend = dist + "cups/tolvane";
  ASSERT_TRUE(fs::is_regular_file(backend));
  auto devices = h.run({backend}, 30);
  EXPECT_EQ(devices.exitStatus, 0) << devices.err;
  EXPECT_EQ(devices.out, "direct tolvane:/ \"Tolvane\" \"Tolvane PDF\"\n");
  EXPECT_EQ(installed.out.find("/usr/lib/cups/backend"), std::string::npos) << installed.out;

  // The PDF reader reads from there, with libqpdf and without Qt.
  h.dir.write("brief.pdf", pdfSample({"eins"}, "(Brief)"));
  auto title = h.run({dist + "tolvane-pdf", "title", h.dir / "brief.pdf"}, 30);
  EXPECT_EQ(title.exitStatus, 0) << title.err;
  EXPECT_EQ(title.out, "Brief");
  const std::string libraries = toolOutput({"ldd", dist + "tolvane-pdf"});
  EXPECT_NE(libraries.find("libqpdf"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libQt"), std::string::npos) << libraries;

  auto r = h.run({dist + "tolvane-registry", "path"}, 30, {{"TOLVANE_REGISTRY", "/srv/store.reg"}});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "/srv/store.reg\n") << "an installed program runs from there";
}
