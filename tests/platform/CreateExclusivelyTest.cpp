// New files and folders that never take the place of anything.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using tolvane::test::TempDir;
namespace fs = std::filesystem;

TEST(CreateExclusively, WritesANewFileWhole) {
  TempDir t;
  fs::create_directory(t / "Out");
  LinuxFiles f;
  // The path says out while the folder was made as Out, so the folder is found regardless of case;
  // the file is asked for with mode 0640.
  ASSERT_TRUE(f.createExclusively(t / "out/MultiDoc.ps", "(1.ps) run\r\n\r\n", 0640));
  EXPECT_EQ(t.read("Out/MultiDoc.ps"), "(1.ps) run\r\n\r\n") << "the folder is found in another case";
  struct stat st;
  ASSERT_EQ(::stat((t / "Out/MultiDoc.ps").c_str(), &st), 0);
  // The umask may clear bits, so the test only checks that no bit beyond 0640 is set.
  EXPECT_EQ(st.st_mode & 0777 & ~0640u, 0u);
  EXPECT_EQ(t.entries(), 1) << "nothing temporary is left";
  ASSERT_TRUE(f.createExclusively(t / "Out/empty.ps", ""));
  EXPECT_EQ(t.read("Out/empty.ps"), "");
}

TEST(CreateExclusively, NeverTakesThePlaceOfWhatStandsThere) {
  struct Case {
    const char* what;
    std::function<void(TempDir&)> plant;  // at MultiDoc.ps
    std::string subject;                  // what the failure names
  };
  // Each case plants something at the name, or at a name that differs only in case; each must make
  // createExclusively fail with EEXIST naming what stands there, leave the count of entries
  // unchanged and write nothing through a link.
  const Case cases[] = {
      {"a file", [](TempDir& t) { t.write("MultiDoc.ps", "mine"); }, "MultiDoc.ps"},
      {"a file in another case", [](TempDir& t) { t.write("multidoc.PS", "mine"); }, "multidoc.PS"},
      {"a link to a file", [](TempDir& t) {
         t.write("victim", "mine");
         fs::create_symlink(t / "victim", t / "MultiDoc.ps");
       }, "MultiDoc.ps"},
      {"a dangling link", [](TempDir& t) { fs::create_symlink(t / "created-through-the-link", t / "MultiDoc.ps"); },
       "MultiDoc.ps"},
      {"a folder", [](TempDir& t) { fs::create_directory(t / "MultiDoc.ps"); }, "MultiDoc.ps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t;
    c.plant(t);
    int before = t.entries();
    Status made = LinuxFiles().createExclusively(t / "MultiDoc.ps", "collection");
    ASSERT_FALSE(made);
    EXPECT_EQ(made.failure().errorNumber, EEXIST);
    // The subject is the name actually found, so in the case-variant case it is multidoc.PS, not
    // the name asked for.
    EXPECT_EQ(made.failure().subject, t / c.subject);
    EXPECT_EQ(t.entries(), before);
    EXPECT_FALSE(fs::exists(t / "created-through-the-link"));
    if (fs::exists(t / "victim")) {
      EXPECT_EQ(t.read("victim"), "mine");
    }
    if (fs::is_regular_file(t / c.subject)) {
      EXPECT_EQ(t.read(c.subject), "mine");
    }
  }
}

TEST(CreateExclusively, AMissingFolderIsAFailure) {
  TempDir t;
  Status made = LinuxFiles().createExclusively(t / "missing/MultiDoc.ps", "x");
  ASSERT_FALSE(made);
  EXPECT_EQ(made.failure().errorNumber, ENOENT);
  // No folder on the way is created.
  EXPECT_FALSE(fs::exists(t / "missing"));
}

TEST(CreateFolder, MakesOneNewFolderAndFollowsNoLink) {
  TempDir t;
  LinuxFiles f;
  ASSERT_TRUE(f.createFolder(t / "MultiDoc Aufträge"));
  EXPECT_TRUE(fs::is_directory(t / "MultiDoc Aufträge"));
  // createFolder matches names regardless of case too, so the lower-case name collides with the
  // folder just made.
  EXPECT_EQ(f.createFolder(t / "multidoc aufträge").failure().errorNumber, EEXIST) << "another case";
  fs::create_directory(t / "elsewhere");
  fs::create_directory_symlink(t / "elsewhere", t / "link");
  // A link to a folder counts as something already there; createFolder does not follow it.
  EXPECT_EQ(f.createFolder(t / "link").failure().errorNumber, EEXIST);
  EXPECT_EQ(f.createFolder(t / "missing/new").failure().errorNumber, ENOENT);
  EXPECT_FALSE(fs::exists(t / "missing"));
}

TEST(FolderEntries, NamesEverythingButTheDots) {
  TempDir t;
  t.write("a.ps", "");
  t.write("Sub/b.ps", "");
  fs::create_symlink(t / "nowhere", t / "link");
  // entries lists the folder's own names, a dangling link among them, in no fixed order, hence the
  // sort.
  auto names = LinuxFiles().entries(t.path());
  ASSERT_TRUE(names);
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"Sub", "a.ps", "link"}));
  // SUB finds the folder Sub regardless of case.
  EXPECT_EQ(*LinuxFiles().entries(t / "SUB"), std::vector<std::string>{"b.ps"});
  EXPECT_FALSE(LinuxFiles().entries(t / "missing"));
}
