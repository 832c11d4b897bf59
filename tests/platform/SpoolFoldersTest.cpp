// The spool folder opened as the print command, the CUPS backend and Setup
// open it: found without regard to case, never through a link in its
// place, and, for the backend, only when it is the user's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "TempDir.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxSpoolFolders.h"

using namespace tolvane;
using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

struct Folders {
  Folders() {
    fs::create_directories(t / "programs/Tolvane");
    fs::create_directories(t / "elsewhere");
    fs::create_directory_symlink(t / "elsewhere", t / "programs/Linked");
  }
  Result<std::unique_ptr<SpoolFolder>> open(const std::string& path, SpoolFolderChecks checks = {}) {
    checks.opened = [this] { ++opened; };
    return LinuxSpoolFolders(files, clock, checks).open(path);
  }
  TempDir t;
  LinuxFiles files;
  LinuxClock clock;
  int opened = 0;
};

TEST(SpoolFolders, TheFolderIsFoundWithoutRegardToCase) {
  Folders f;
  auto folder = f.open(f.t / "programs/TOLVANE");
  ASSERT_TRUE(folder) << folder.failure().text();
  EXPECT_EQ((*folder)->path(), f.t / "programs/Tolvane");
  EXPECT_EQ(f.opened, 1);
}

TEST(SpoolFolders, ALinkInItsPlaceOrNoFolderIsRefused) {
  Folders f;
  for (const std::string& path : {f.t / "programs/Linked", f.t / "programs/Linked/", f.t / "missing"}) {
    auto folder = f.open(path);
    ASSERT_FALSE(folder) << path;
    EXPECT_NE(folder.failure().errorNumber, 0) << path;
  }
  EXPECT_EQ(f.opened, 0);
}

TEST(SpoolFolders, OnlyTheOwnersFolderWhereAnOwnerIsRequired) {
  Folders f;
  auto own = f.open(f.t / "programs/Tolvane", {.owner = ::getuid()});
  EXPECT_TRUE(own) << own.failure().text();
  EXPECT_EQ(f.opened, 1);
  auto other = f.open(f.t / "programs/Tolvane", {.owner = ::getuid() + 1});
  ASSERT_FALSE(other);
  EXPECT_EQ(other.failure().errorNumber, EPERM);
  EXPECT_EQ(other.failure().subject, f.t / "programs/Tolvane");
  EXPECT_EQ(f.opened, 1) << "told only of a folder that passed the checks";
}

}  // namespace
