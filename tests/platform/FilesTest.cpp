/*
 * Tests LinuxFiles, whose operations find names without regard to case. resolve gives the spelling
 * the folder holds. rename never replaces a file that stands in the way in any case, and it copies
 * into place when the target is on another file system. The whole-file writes leave no temporary
 * file behind. Failures carry an operation, a subject path and an errno, which the tests compare
 * field by field.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/linux/LinuxFiles.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstddef>
#include <filesystem>
#include <fstream>

using namespace tolvane;
using tolvane::test::TempDir;

TEST(Files, ResolveReturnsTheNameAsTheFolderListsIt) {
  TempDir t;
  t.write("Spool/Step1.ps", "x");
  LinuxFiles f;
  // Asked in the wrong case, resolve answers with the stored spelling Spool/Step1.ps.
  EXPECT_EQ(f.resolve(t / "spool/step1.PS"), t / "Spool/Step1.ps");
  EXPECT_EQ(f.resolve(t / "Spool/Step1.ps"), t / "Spool/Step1.ps");
  EXPECT_FALSE(f.resolve(t / "spool/step2.ps"));
  EXPECT_TRUE(f.isFile(t / "SPOOL/STEP1.PS"));
  EXPECT_TRUE(f.isDirectory(t / "spool"));
  // isDirectory and isFile also match without regard to case, and a folder does not count as a
  // file.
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
  // The subject is the name as the folder spells it (Step1.ps), not as the caller asked for it
  // (step1.ps).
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
  // A.ps matches only the source itself in another case, so it does not stand in the way and the
  // rename only changes the case.
  EXPECT_TRUE(f.rename(t / "a.ps", t / "A.ps"));
  EXPECT_EQ(t.read("A.ps"), "x");
}

// A second file system: a fresh folder in /dev/shm where that is another
// one than the temp folder's.
std::optional<std::string> otherFileSystem(const TempDir& t, QTemporaryDir& holder) {
  // Only a folder on a different device (st_dev) counts; if /dev/shm is missing or shares the temp
  // folder's device, there is no second file system.
  struct stat a, b;
  if (!holder.isValid() || ::stat(t.path().c_str(), &a) != 0 || ::stat(holder.path().toStdString().c_str(), &b) != 0 ||
      a.st_dev == b.st_dev)
    return std::nullopt;
  return holder.path().toStdString();
}

TEST(Files, RenameToAnotherFileSystemCopiesIntoPlaceAndNeverReplaces) {
  TempDir t;
  // The holder owns the /dev/shm folder and removes it when the test ends, whether or not the test
  // is skipped.
  QTemporaryDir holder("/dev/shm/tolvane-test-XXXXXX");
  auto other = otherFileSystem(t, holder);
  if (!other) GTEST_SKIP() << "no second file system";
  LinuxFiles f;
  t.write("a.ps", "the job");
  // Mode 0640, which a default file would not have, shows whether the cross-device copy carries
  // the source's mode.
  std::filesystem::permissions(t / "a.ps", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                               std::filesystem::perms::group_read);
  // The source is named in another case (A.PS) than it was written in.
  ASSERT_TRUE(f.rename(t / "A.PS", *other + "/Brief.ps"));
  EXPECT_FALSE(f.exists(t / "a.ps"));
  std::ifstream in(*other + "/Brief.ps");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the job");
  EXPECT_EQ(std::filesystem::status(*other + "/Brief.ps").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  // The link points at a name that does not exist, so anything written through it would create
  // planted-target.
  std::filesystem::create_symlink(*other + "/planted-target", *other + "/Link.ps");
  std::filesystem::create_directories(t / "folder");
  struct Case { std::string from, to, standsInTheWay; int error; };
  t.write("b.ps", "second");
  // Brief.ps stands in the way in another case, and a dangling link stands in the way as Link.ps;
  // both give EEXIST. A folder is not copied across file systems and gives EXDEV.
  for (const auto& c : std::vector<Case>{{"b.ps", "brief.ps", "Brief.ps", EEXIST},
                                         {"b.ps", "link.ps", "Link.ps", EEXIST},
                                         {"folder", "folder", "folder", EXDEV}}) {
    Status moved = f.rename(t / c.from, *other + "/" + c.to);
    ASSERT_FALSE(moved) << c.to;
    EXPECT_EQ(moved.failure().subject, *other + "/" + c.standsInTheWay);
    EXPECT_EQ(moved.failure().errorNumber, c.error) << moved.failure().text();
    EXPECT_TRUE(f.exists(t / c.from)) << "the source stays";
  }
  EXPECT_EQ(t.read("b.ps"), "second");
  EXPECT_FALSE(std::filesystem::exists(*other + "/planted-target")) << "nothing written through a planted link";
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(*other)) ++entries;
  // The only entries expected are Brief.ps and Link.ps, so no half-written copy or temporary file
  // remains.
  EXPECT_EQ(entries, 2) << "Brief.ps and the link; no temporary file";
}

// A rename is one step: a process that dies in the middle never leaves the
// file under both names. The child here can't unlink anything, which is
// what a kill between a link and its unlink would leave.
TEST(Files, ARenameCutShortLeavesTheFileUnderOneName) {
  TempDir t;
  t.write("tolvane.ps", "job");
  // The child installs a seccomp filter that makes unlink and unlinkat fail with EPERM. A rename
  // built from a link followed by an unlink would then leave both names.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Loads the system call number from seccomp_data, so the jumps below compare against it.
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr))};
#ifdef __NR_unlink
    // On a match, skips two instructions to the EPERM return. The jump counts assume this
    // instruction is present.
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlink, 2, 0));
#endif
    // On a match, skips one instruction. When unlink is present this lands on EPERM; without it,
    // this instruction sits one place higher, and skipping one still lands on EPERM.
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlinkat, 1, 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // The kernel lets an unprivileged process install a filter only after no_new_privs is set;
    // exit code 2 reports that the filter could not be installed.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
      ::_exit(2);
    ::_exit(LinuxFiles().rename(t / "tolvane.ps", t / "Step1.ps") ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Status 2 means the filter never took effect, so the result would prove nothing.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "no filter";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(std::filesystem::exists(t / "Step1.ps"));
  // With unlinks denied, the job exists only as Step1.ps, so the rename happened in one step.
  EXPECT_FALSE(std::filesystem::exists(t / "tolvane.ps")) << "the job is not there twice";
}

TEST(Files, WriteAtomicallyReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir t;
  t.write("s.ini", "old");
  LinuxFiles f;
  ASSERT_TRUE(f.writeAtomically(t / "s.ini", "new"));
  EXPECT_EQ(t.read("s.ini"), "new");
  // A missing folder makes the write fail. The count that follows shows that this failed write
  // also leaves nothing behind.
  EXPECT_FALSE(f.writeAtomically(t / "missing/s.ini", "x"));
  EXPECT_EQ(t.entries(), 1);
}

TEST(Files, UnreadableFileGivesNothing) {
  TempDir t;
  LinuxFiles f;
  EXPECT_FALSE(f.readAll(t / "none"));
}

// Only a regular file is read whole: a FIFO planted in a file's place would
// otherwise hold the reader until a writer comes, a device would be read as
// an empty or endless file.
TEST(Files, OnlyARegularFileIsReadWhole) {
  TempDir t;
  LinuxFiles f;
  ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(t / "folder");
  // A FIFO, a folder, /dev/null (which would read as empty) and /dev/zero (which would never end)
  // are all refused.
  for (const std::string& path : {t / "fifo", t / "folder", std::string("/dev/null"), std::string("/dev/zero")}) {
    auto read = f.readAll(path);
    ASSERT_FALSE(read) << path;
    EXPECT_NE(read.failure().text().find("not a regular file"), std::string::npos) << read.failure().text();
  }
  t.write("plain", "ganz");
  std::filesystem::create_symlink(t / "plain", t / "link");
  // A symbolic link to a regular file is followed, so only the file type of the target matters.
  EXPECT_EQ(f.readAll(t / "link").value_or(""), "ganz") << "a link of the user's own is still read";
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
  // The text is the operation, the path, a colon and strerror's words for the errno.
  EXPECT_EQ(read.failure().text(), "read " + (t / "none") + ": No such file or directory");
}

TEST(Files, WriteAtomicallyGivesANewFileItsModeAndKeepsAnOldOnes) {
  TempDir t;
  LinuxFiles f;
  // A new file gets the mode passed in, here 0600.
  ASSERT_TRUE(f.writeAtomically(t / "store.reg", "a", 0600));
  EXPECT_EQ(std::filesystem::status(t / "store.reg").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::permissions(t / "store.reg", std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write |
                                                    std::filesystem::perms::group_read);
  // The file already exists with mode 0640, so passing 0600 again leaves group_read in place.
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
  // Only real and the link remain in the folder.
  EXPECT_EQ(t.entries(), 2) << "no temporary file is left beside the link";
}

TEST(Files, WriteReplacingReplacesALinkWithoutWritingThroughItAndLeavesNoTemporaryFile) {
  TempDir t;
  LinuxFiles f;
  t.write("real/mine.txt", "mine");
  std::filesystem::create_symlink(t / "real/mine.txt", t / "TolvaneA");
  t.write("Tolvane", "old");
  // writeReplacing puts a new file in place of the link itself; mine.txt is untouched. Mode 0700
  // makes the file executable by its owner.
  ASSERT_TRUE(f.writeReplacing(t / "TolvaneA", "new", 0700));
  // TOLVANE finds the existing Tolvane, which is then replaced under that spelling.
  ASSERT_TRUE(f.writeReplacing(t / "TOLVANE", "new too"));
  EXPECT_EQ(t.read("real/mine.txt"), "mine");
  EXPECT_FALSE(std::filesystem::is_symlink(t / "TolvaneA"));
  EXPECT_EQ(t.read("TolvaneA"), "new");
  EXPECT_EQ(t.read("Tolvane"), "new too") << "the name as the folder spells it";
  EXPECT_EQ(std::filesystem::status(t / "TolvaneA").permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::owner_exec);
  std::filesystem::create_directories(t / "folder");
  EXPECT_FALSE(f.writeReplacing(t / "folder", "x")) << "a folder is not replaced";
  EXPECT_FALSE(f.writeReplacing(t / "missing/file", "x"));
  EXPECT_EQ(t.entries(), 4) << "real, TolvaneA, Tolvane, folder; no temporary file";
}

// A copy in parts, over a longer file, exactly; the source found in another
// case; never into a file that is not there or through a link.
TEST(Files, CopyIntoWritesTheWholeFileOverAnotherAndFollowsNoLink) {
  TempDir t;
  std::string bytes;
  // i*7 % 256 runs through every byte value, so the 200000 bytes include zeros and high bytes that
  // a text-mode or truncating copy would change.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7 % 256);
  t.write("Job.ps", bytes);
  // The target is longer than the source, so an exact result also shows that copyInto cuts off the
  // old tail.
  t.write("copy", std::string(300000, 'z'));
  t.write("victim", "kept");
  std::filesystem::create_symlink(t / "victim", t / "link");
  LinuxFiles f;
  // The source is named in another case than Job.ps.
  ASSERT_TRUE(f.copyInto(t / "job.PS", t / "copy"));
  EXPECT_EQ(t.read("copy"), bytes);
  struct Case { const char* what; std::string from, to; int error; };
  // A link at the target gives ELOOP, the error of an open that refuses to follow a final link. A
  // missing target gives ENOENT and is not created. A folder as the source gives EINVAL.
  for (const auto& c : {Case{"a link at the target", t / "Job.ps", t / "link", ELOOP},
                        Case{"no target", t / "Job.ps", t / "missing", ENOENT},
                        Case{"no source", t / "none.ps", t / "copy", ENOENT},
                        Case{"a folder as the source", t.path(), t / "copy", EINVAL}}) {
    Status s = f.copyInto(c.from, c.to);
    ASSERT_FALSE(s) << c.what;
    EXPECT_EQ(s.failure().errorNumber, c.error) << c.what << ": " << s.failure().text();
  }
  EXPECT_EQ(t.read("victim"), "kept");
  EXPECT_FALSE(std::filesystem::exists(t / "missing"));
  // The failed copies left the earlier copy as it was.
  EXPECT_EQ(t.read("copy"), bytes);
}
