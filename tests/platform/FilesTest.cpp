#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/linux/LinuxFiles.h"

#include <unistd.h>

#include <filesystem>

using namespace tolvane;
using tolvane::test::TempDir;

TEST(Files, ResolveReturnsTheNameAsTheFolderListsIt) {
  TempDir t;
  t.write("Spool/Step1.ps", "x");
  LinuxFiles f;
  EXPECT_EQ(f.resolve(t / "spool/step1.PS"), t / "Spool/Step1.ps");
  EXPECT_EQ(f.resolve(t / "Spool/Step1.ps"), t / "Spool/Step1.ps");
  EXPECT_FALSE(f.resolve(t / "spool/step2.ps"));
  EXPECT_TRUE(f.isFile(t / "SPOOL/STEP1.PS"));
  EXPECT_TRUE(f.isDirectory(t / "spool"));
  EXPECT_FALSE(f.isFile(t / "spool"));
}

TEST(Files, RenameNeverReplacesAFileAlsoInAnotherCase) {
  TempDir t;
  t.write("tolvane.ps", "new job");
  t.write("Step1.ps", "waiting job");
  LinuxFiles f;
  Status moved = f.rename(t / "tolvane.ps", t / "step1.ps");
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.failure().errorNumber, EEXIST);
  EXPECT_EQ(moved.failure().subject, t / "Step1.ps") << "the file that stands in the way";
  EXPECT_EQ(t.read("Step1.ps"), "waiting job");
  EXPECT_EQ(t.read("tolvane.ps"), "new job");
}

TEST(Files, RenameFindsTheSourceWithoutRegardToCase) {
  TempDir t;
  t.write("Tolvane.ps", "job");
  LinuxFiles f;
  ASSERT_TRUE(f.rename(t / "tolvane.ps", t / "Step1.ps"));
  EXPECT_EQ(t.read("Step1.ps"), "job");
  EXPECT_FALSE(f.exists(t / "tolvane.ps"));
}

TEST(Files, RenameFailsIntoAMissingFolderAndMayChangeCase) {
  TempDir t;
  t.write("a.ps", "x");
  LinuxFiles f;
  EXPECT_FALSE(f.rename(t / "a.ps", t / "Daten/a.ps"));
  EXPECT_TRUE(f.rename(t / "a.ps", t / "A.ps"));
  EXPECT_EQ(t.read("A.ps"), "x");
}

TEST(Files, RenameFailsAcrossFileSystems) {
  TempDir t;
  t.write("a.ps", "x");
  LinuxFiles f;
  if (!f.isDirectory("/dev/shm")) GTEST_SKIP() << "no second file system";
  std::string target = "/dev/shm/tolvane-cross-" + std::to_string(::getpid());
  EXPECT_FALSE(f.rename(t / "a.ps", target));
  EXPECT_TRUE(f.exists(t / "a.ps"));
  f.remove(target);
}

TEST(Files, WriteLinesEndsEveryLineWithCrLf) {
  TempDir t;
  LinuxFiles f;
  ASSERT_TRUE(f.writeLines(t / "out.txt", {"a", "", "b"}));
  EXPECT_EQ(t.read("out.txt"), "a\r\n\r\nb\r\n");
}

TEST(Files, WriteAtomicallyReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir t;
  t.write("s.ini", "old");
  LinuxFiles f;
  ASSERT_TRUE(f.writeAtomically(t / "s.ini", "new"));
  EXPECT_EQ(t.read("s.ini"), "new");
  EXPECT_FALSE(f.writeAtomically(t / "missing/s.ini", "x"));
  EXPECT_EQ(t.entries(), 1);
}

TEST(Files, UnreadableFileGivesNothing) {
  TempDir t;
  LinuxFiles f;
  EXPECT_FALSE(f.readAll(t / "none"));
  EXPECT_FALSE(f.readLines(t / "none"));
}

TEST(Files, FailuresNameTheOperationTheFileAndTheReason) {
  TempDir t;
  LinuxFiles f;
  struct Case { Status status; std::string operation, subject; int error; };
  t.write("plain", "x");
  for (const auto& c : std::vector<Case>{
           {f.remove(t / "none"), "delete", t / "none", ENOENT},
           {f.rename(t / "none", t / "b"), "rename", t / "none", ENOENT},
           {f.writeText(t / "no/such/dir/x", "x"), "write", t / "no/such/dir/x", ENOENT},
           {f.makeDirectories(t / "plain/sub"), "create folder", t / "plain", EEXIST},
       }) {
    ASSERT_FALSE(c.status) << c.operation;
    EXPECT_EQ(c.status.failure().operation, c.operation);
    EXPECT_EQ(c.status.failure().subject, c.subject);
    EXPECT_EQ(c.status.failure().errorNumber, c.error) << c.status.failure().text();
  }
  auto read = f.readAll(t / "none");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.failure().text(), "read " + (t / "none") + ": No such file or directory");
}

TEST(Files, WriteAtomicallyGivesANewFileItsModeAndKeepsAnOldOnes) {
  TempDir t;
  LinuxFiles f;
  ASSERT_TRUE(f.writeAtomically(t / "store.reg", "a", 0600));
  EXPECT_EQ(std::filesystem::status(t / "store.reg").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::permissions(t / "store.reg", std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write |
                                                    std::filesystem::perms::group_read);
  ASSERT_TRUE(f.writeAtomically(t / "store.reg", "b", 0600));
  EXPECT_EQ(t.read("store.reg"), "b");
  EXPECT_NE(std::filesystem::status(t / "store.reg").permissions() & std::filesystem::perms::group_read,
            std::filesystem::perms::none) << "a mode the user chose stays";
}

TEST(Files, WriteAtomicallyWritesThroughASymbolicLink) {
  TempDir t;
  LinuxFiles f;
  t.write("real/store.reg", "old");
  std::filesystem::create_symlink(t / "real/store.reg", t / "store.reg");
  ASSERT_TRUE(f.writeAtomically(t / "store.reg", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(t / "store.reg")) << "the link stays a link";
  EXPECT_EQ(t.read("real/store.reg"), "new");
  EXPECT_EQ(t.entries(), 2) << "no temporary file is left beside the link";
}
