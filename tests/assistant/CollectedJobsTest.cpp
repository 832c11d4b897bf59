/*
 * Tests the helpers behind collected jobs without an assistant: which numbered spool files count
 * as collected jobs, where a rescue moves them when no PDF was made and what its message says, and
 * which argument lists name a control request. Each test works in its own TempDir over the real
 * LinuxFiles, so names, links and devices are those of the host file system.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "assistant/CollectedJobs.h"
#include "assistant/ControlRequest.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using tolvane::test::TempDir;
namespace fs = std::filesystem;

// The expected list shows the rule: a positive decimal number of at most nine digits with no
// leading zero, then .ps in either case; 0, 01, 1234567890, signs, prefixes and other suffixes are
// left out, and the numbers come back in numeric order, 10 after 2.
TEST(CollectedJobs, OnlyTheNamesThatCollectingGivesAreFound) {
  TempDir t;
  for (const char* n : {"1.ps", "2.PS", "10.ps", "123456789.ps", "01.ps", "0.ps", "1a.ps", "-1.ps", "1.ps.bak",
                        "Step1.ps", "tolvane.ps", "1234567890.ps", "3.pdf"})
    t.write(n, "x");
  // A directory and a dangling link stand at job names yet are not regular files, so 4 and 5 are
  // not collected.
  fs::create_directory(t / "4.ps");
  fs::create_symlink(t / "nowhere", t / "5.ps");
  EXPECT_EQ(collectedJobsIn(LinuxFiles(), t.path()), (std::vector<int>{1, 2, 10, 123456789}));
  // A missing spool folder gives no jobs rather than an error.
  EXPECT_TRUE(collectedJobsIn(LinuxFiles(), t / "missing").empty());
}

TEST(CollectedJobs, TheRescueKeepsTheNumbersInANewFolderOfAFreeName) {
  TempDir t;
  fs::create_directories(t / "spool");
  fs::create_directories(t / "out/MultiDoc Aufträge");                     // an earlier hand-over
  t.write("out/multidoc aufträge (2)", "a file of the user's");            // in another case
  fs::create_directories(t / "elsewhere");
  fs::create_directory_symlink(t / "elsewhere", t / "out/MultiDoc Aufträge (3)");  // never followed
  for (int n : {1, 2, 5}) t.write("spool/" + std::to_string(n) + ".ps", "job " + std::to_string(n));
  RescuedJobs h = rescueCollectedJobs(LinuxFiles(), t / "spool", {1, 2, 5}, t / "out");
  // The plain name holds an earlier folder, (2) is taken by a file whose name differs only in
  // case, and (3) is a link, so the first free suffix is 4.
  EXPECT_EQ(h.folder, t / "out/MultiDoc Aufträge (4)");
  EXPECT_TRUE(h.left.empty());
  for (int n : {1, 2, 5})
    EXPECT_EQ(t.read("out/MultiDoc Aufträge (4)/" + std::to_string(n) + ".ps"), "job " + std::to_string(n));
  // The jobs are moved, not copied: the spool folder ends empty, and neither the link's target nor
  // the earlier folder gains a file.
  EXPECT_TRUE(fs::is_empty(t / "elsewhere"));
  EXPECT_TRUE(fs::is_empty(t / "out/MultiDoc Aufträge"));
  EXPECT_TRUE(fs::is_empty(t / "spool"));
}

// A missing output folder, or one on another file system (where a rename
// can't move a job).
TEST(CollectedJobs, TheRescueUsesTheSpoolFolderWhereTheOutputFolderCantTakeThem) {
  TempDir t;
  // The second output is tried only when this folder lies on another device than the TempDir;
  // otherwise the loop runs once, for the missing folder.
  QTemporaryDir shm("/dev/shm/tolvane-test-XXXXXX");
  std::vector<std::string> outputs{t / "missing"};
  if (shm.isValid() && LinuxFiles().stamp(shm.path().toStdString())->device != LinuxFiles().stamp(t.path())->device)
    outputs.push_back(shm.path().toStdString());
  for (const std::string& out : outputs) {
    SCOPED_TRACE(out);
    fs::remove_all(t / "spool");
    t.write("spool/1.ps", "job");
    // Job 1 still moves while job 3, having no file, is reported in left; the folder falls back
    // into the spool folder itself.
    RescuedJobs h = rescueCollectedJobs(LinuxFiles(), t / "spool", {1, 3}, out);  // 3.ps is missing
    EXPECT_EQ(h.folder, t / "spool/MultiDoc Aufträge");
    EXPECT_EQ(h.left, std::vector<int>{3});
    EXPECT_EQ(t.read("spool/MultiDoc Aufträge/1.ps"), "job");
    // The message starts with the given reason and a carriage return, quotes the folder and names
    // each job left behind by its file name.
    std::string text = rescueMessage("Kein PDF.", h, t / "spool");
    EXPECT_TRUE(text.starts_with("Kein PDF.\r")) << text;
    EXPECT_NE(text.find("\"" + h.folder + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(" 3.ps"), std::string::npos) << "what could not be moved: " << text;
  }
  // The skip comes after the loop, so the missing-folder case has been checked even when no second
  // file system is found.
  if (outputs.size() == 1) GTEST_SKIP() << "no second file system at /dev/shm";
}

TEST(ControlRequest, TheArgumentsThatNameARequest) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> request;
  };
  for (const auto& c : std::vector<Case>{{{"multidoc", "on"}, "multidoc on"},
                                         {{"MultiDoc", "OFF"}, "multidoc off"},
                                         {{"multidoc"}, std::nullopt},
                                         {{"multidoc", "toggle"}, std::nullopt},
                                         {{"multidoc", "on", "now"}, std::nullopt},
                                         {{"multidoc on"}, std::nullopt},
                                         {{"--stop"}, std::nullopt}}) {
    // Only multidoc, in any case, followed by exactly one argument on or off names a request,
    // returned in lower case and joined by a blank; one argument holding both words, a third
    // argument or any other word gives nullopt.
    EXPECT_EQ(controlRequestFor(c.arguments), c.request) << c.arguments[0];
  }
}
