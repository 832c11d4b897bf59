// A file of a new name created exclusively, and a move over an old file in
// one step: how the converter gives Ghostscript a file of its own and puts
// the PDF in its place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>

#include "TempDir.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using tolvane::test::TempDir;
namespace fs = std::filesystem;

TEST(UniqueFile, ANewEmptyFileOfAFreshNameWithTheModeOfANewFile) {
  TempDir t;
  LinuxFiles files;
  mode_t oldMask = ::umask(027);
  std::set<std::string> made;
  for (int i = 0; i < 50; ++i) {
    auto p = files.createUnique(t.path(), ".~tolvane-", ".pdf");
    ASSERT_TRUE(p) << p.failure().text();
    EXPECT_TRUE(std::regex_match(baseName(*p), std::regex(R"(\.~tolvane-[A-Za-z0-9]{6}\.pdf)"))) << *p;
    EXPECT_EQ(dirName(*p), t.path());
    EXPECT_EQ(fs::file_size(*p), 0u);
    EXPECT_EQ(fs::status(*p).permissions(), fs::perms(0640)) << "0666 less the umask";
    made.insert(*p);
  }
  ::umask(oldMask);
  EXPECT_EQ(made.size(), 50u);
  EXPECT_EQ(t.entries(true), 50);
}

TEST(UniqueFile, WhereNoFileCanBeMadeItSaysWhy) {
  TempDir t;
  t.write("plain", "x");
  LinuxFiles files;
  struct Case { std::string folder; int errorNumber; };
  for (const auto& c : {Case{t / "missing", ENOENT}, Case{t / "plain", ENOTDIR}}) {
    auto p = files.createUnique(c.folder, ".~tolvane-", ".pdf");
    ASSERT_FALSE(p) << c.folder;
    EXPECT_EQ(p.failure().operation, "create");
    EXPECT_EQ(p.failure().errorNumber, c.errorNumber) << p.failure().text();
  }
}

TEST(UniqueFile, ReplaceMovesOverTheOldFileOrALinkNeverThroughIt) {
  TempDir t;
  LinuxFiles files;
  t.write("new", "new");
  t.write("old.pdf", "old");
  ASSERT_TRUE(files.replace(t / "new", t / "old.pdf"));
  EXPECT_EQ(t.read("old.pdf"), "new");
  EXPECT_FALSE(fs::exists(t / "new"));

  t.write("victim", "mine");
  fs::create_symlink(t / "victim", t / "link.pdf");
  t.write("new", "new");
  ASSERT_TRUE(files.replace(t / "new", t / "link.pdf"));
  EXPECT_FALSE(fs::is_symlink(t / "link.pdf")) << "the link itself is replaced";
  EXPECT_EQ(t.read("link.pdf"), "new");
  EXPECT_EQ(t.read("victim"), "mine");

  Status missing = files.replace(t / "gone", t / "old.pdf");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.failure().errorNumber, ENOENT);
  EXPECT_EQ(t.read("old.pdf"), "new") << "a failed move leaves the old file";
}

// A file made from another (the PDF from its job) lets its group and others
// do no more than that one does; the owner keeps what it has, and the new
// file gives no more than the umask gave it.
TEST(UniqueFile, AFileMadeFromAnotherIsNoMoreOpenThanIt) {
  struct Case { unsigned like, created, after; };
  for (auto c : {Case{0600, 0644, 0600}, Case{0640, 0644, 0640}, Case{0644, 0644, 0644}, Case{0666, 0644, 0644},
                 Case{0604, 0664, 0604}, Case{0400, 0644, 0600}, Case{0666, 0600, 0600}, Case{0777, 0666, 0666}}) {
    TempDir t;
    LinuxFiles files;
    t.write("job.ps", "%!PS");
    t.write("new.pdf", "");
    fs::permissions(t / "job.ps", fs::perms(c.like));
    fs::permissions(t / "new.pdf", fs::perms(c.created));
    ASSERT_TRUE(files.narrowAccess(t / "new.pdf", t / "job.ps")) << std::oct << c.like;
    EXPECT_EQ(fs::status(t / "new.pdf").permissions(), fs::perms(c.after)) << std::oct << c.like << " " << c.created;
  }
  TempDir t;
  LinuxFiles files;
  t.write("job.ps", "%!PS");
  t.write("victim", "");
  fs::permissions(t / "job.ps", fs::perms(0600));
  fs::permissions(t / "victim", fs::perms(0644));
  fs::create_symlink(t / "victim", t / "link.pdf");
  EXPECT_FALSE(files.narrowAccess(t / "link.pdf", t / "job.ps")) << "a link is not followed";
  EXPECT_EQ(fs::status(t / "victim").permissions(), fs::perms(0644));
  Status missing = files.narrowAccess(t / "victim", t / "gone.ps");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.failure().subject, t / "gone.ps");
}
