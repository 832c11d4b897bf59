// What the programs agree on to hand jobs on: the port and its mark, the
// store and lock paths, the stop sentinel, and the free numbered name.
#include <gtest/gtest.h>

#include <cerrno>

#include "TempDir.h"
#include "base/TextCase.h"
#include "common/FreeName.h"
#include "common/SpoolProtocol.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

// The port is the programs folder plus Tolvane/Tolvane.ps, and the registry store sits under the
// home folder's .local/share/tolvane.
TEST(SpoolProtocol, PortAndStorePaths) {
  EXPECT_EQ(portNameIn("/home/ute/.local/share/tolvane/programs"),
            "/home/ute/.local/share/tolvane/programs/Tolvane/Tolvane.ps");
  // Lower-casing kPortPath must give kPortMark exactly, so a change to the port path needs the
  // same change to the mark.
  EXPECT_EQ(lowerText(kPortPath), kPortMark) << "the port Setup adds carries the mark the backend looks for";
  EXPECT_EQ(registryStoreOfHome("/home/ute"), "/home/ute/.local/share/tolvane/registry.reg");
}

// The cases fit a case-insensitive check that the name ends in the whole mark. One letter short, a
// suffix after .ps, the file without its folder, an empty name or a device name each fails.
TEST(SpoolProtocol, PortMarkEndsTheName) {
  struct Case {
    std::string port;
    bool mark;
  };
  for (const Case& c : {Case{"/home/ute/programs/Tolvane/Tolvane.ps", true}, Case{"/X/TOLVANE/TOLVANE.PS", true},
                        Case{"tolvane/tolvane.ps", true}, Case{"olvane/tolvane.ps", false},
                        Case{"/opt/tolvane/tolvane.ps.1", false}, Case{"/opt/tolvane.ps", false}, Case{"", false},
                        Case{"LPT1:", false}})
    EXPECT_EQ(endsWithPortMark(c.port), c.mark) << c.port;
}

// The key of the title line matches in any case, but the program name in it must be exact. A
// %%Title comment, other PostScript, the same words behind a PDF header and an empty file each
// fails.
TEST(SpoolProtocol, StopSentinelByItsTitleLine) {
  TempDir t;
  LinuxFiles files;
  struct Case {
    std::string text;
    bool sentinel;
  };
  for (const Case& c : {Case{stopSentinelText(), true}, Case{"%!PS\r\ntitle = BeEnde dIch, TolvaneA.EXE!\r\n", true},
                        Case{"%!PS\r\nTitle = BeEnde dIch, TolvaneB.EXE!\r\n", false},
                        Case{"%!PS\r\n%%Title: Brief\r\n", false}, Case{"%!PS\r\nshowpage\r\n", false},
                        Case{"%PDF-1.4\r\n% title = BeEnde dIch, TolvaneA.EXE!\r\n", false},
                        Case{"", false}}) {
    // Each case overwrites the same file, so every check reads only that case's text.
    t.write("tolvane.ps", c.text);
    EXPECT_EQ(holdsStopSentinel(files, t / "tolvane.ps"), c.sentinel) << c.text;
  }
  t.write("tolvane.ps", stopSentinelText());
  // The file is named in upper case here and is still found.
  EXPECT_TRUE(holdsStopSentinel(files, t / "TOLVANE.PS")) << "found without regard to case";
  // A file that is not there reads as no sentinel rather than as a failure.
  EXPECT_FALSE(holdsStopSentinel(files, t / "missing.ps"));
}

// The folder holds "Brief.ps" and "Brief (2).pdf"; names come as
// "Brief.ps", "Brief (2).ps", ...
class FreeNameTest : public ::testing::Test {
 protected:
  // "Brief (2).pdf" makes number 2 taken only under NameAndPdf. Under NameOnly a .pdf does not
  // block the .ps name.
  void SetUp() override {
    t.write("Brief.ps", "taken");
    t.write("Brief (2).pdf", "its PDF is there");
  }
  // Wraps the step so tried records every path handed to it, in order. claimFreeName builds each
  // candidate from name(n).
  Result<std::string> claim(FreeNameRule rule, const std::function<Status(const std::string&)>& step) {
    return claimFreeName(files, t.path(), name, [&](const std::string& path) {
      tried.push_back(path);
      return step(path);
    }, rule);
  }
  // Number 1 is the bare name, and every other number adds " (n)": name(3) is "Brief (3).ps".
  static std::string name(int n) { return n == 1 ? "Brief.ps" : "Brief (" + std::to_string(n) + ").ps"; }
  TempDir t;
  LinuxFiles files;
  std::vector<std::string> tried;
};

TEST_F(FreeNameTest, TakenNamesAndTheirPdfsArePassedOver) {
  auto create = [&](const std::string& path) { return files.createExclusively(path, "new"); };
  EXPECT_EQ(claim(FreeNameRule::NameOnly, create).value_or(""), t / "Brief (2).ps");
  EXPECT_EQ(claim(FreeNameRule::NameAndPdf, create).value_or(""), t / "Brief (3).ps")
      << "(2) is taken now, and its PDF's name is too";
  // A file that differs only in case takes number 4 as well, so the search goes on to 5.
  t.write("brief (4).PS", "in another case");
  EXPECT_EQ(claim(FreeNameRule::NameAndPdf, create).value_or(""), t / "Brief (5).ps");
}

TEST_F(FreeNameTest, ANameTakenMeanwhileIsPassedOverAnyOtherFailureEndsTheSearch) {
  auto takenMeanwhile = [&](const std::string& path) -> Status {
    // Only the first try, Brief (2).ps, reports EEXIST, as if another process had created it
    // meanwhile. The search then moves on to 3.
    if (tried.size() == 1) return failure("create", path, EEXIST);
    return Status::done();
  };
  EXPECT_EQ(claim(FreeNameRule::NameOnly, takenMeanwhile).value_or(""), t / "Brief (3).ps");
  tried.clear();
  // Any error other than EEXIST ends the search after that one try and is returned as it is.
  auto refused = [&](const std::string& path) -> Status { return failure("rename", path, EACCES); };
  auto r = claim(FreeNameRule::NameOnly, refused);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.failure().errorNumber, EACCES);
  EXPECT_EQ(tried, std::vector<std::string>{t / "Brief (2).ps"});
}

TEST_F(FreeNameTest, EveryNumberTaken) {
  auto r = claim(FreeNameRule::NameOnly, [](const std::string& path) { return Status(failure("create", path, EEXIST)); });
  ASSERT_FALSE(r);
  // The failure names the search and the folder and carries EEXIST.
  EXPECT_EQ(r.failure().operation, "find a free name in");
  EXPECT_EQ(r.failure().subject, t.path());
  EXPECT_EQ(r.failure().errorNumber, EEXIST);
  EXPECT_EQ(tried.size(), static_cast<std::size_t>(kMostNumberedName - 1)) << "all but the name that stands there";
}

}  // namespace
