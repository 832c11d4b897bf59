// Whether a folder is the user's own: the real file system, with folders
// that others may write into, folders of another user (as root, by chown)
// and links on the way.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kOtherUser = 54321;  // no account needed: only the number is judged
constexpr gid_t kOtherGroup = 54321;

void makeFolder(const std::string& path, mode_t mode) {
  fs::create_directories(path);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

}  // namespace

TEST(OwnFolder, TheUsersOwnFoldersPassAlsoWherePartsAreStillMissing) {
  TempDir t;
  LinuxFiles files;
  makeFolder(t / "home/.local/share", 0755);
  makeFolder(t / "private", 0700);
  for (const std::string& path : {t.path(), t / "home/.local/share", t / "home/.local/share/tolvane/programs/Tolvane",
                                  t / "private", t / "home/./.local/../.local/share"})
    EXPECT_TRUE(files.checkOwnFolder(path)) << path << ": " << files.checkOwnFolder(path).failure().text();
  // /tmp itself: root's, writable by all, but sticky.
  EXPECT_TRUE(files.checkOwnFolder("/tmp"));
}

TEST(OwnFolder, AFolderOthersOrTheGroupMayWriteIntoFailsAndSoDoesAllBelowIt) {
  TempDir t;
  LinuxFiles files;
  const std::pair<mode_t, const char*> cases[] = {
      {0777, "others may write into it"}, {0775, "its group may write into it"}, {0757, "others may write into it"}};
  for (auto [mode, why] : cases) {
    makeFolder(t / "open", mode);
    // A group other than the user's private one (which may write where the
    // user may): only root can hand the folder to another group.
    if (mode == 0775 && ::geteuid() != 0) continue;
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown((t / "open").c_str(), -1, kOtherGroup), 0);
    }
    for (const std::string& path : {t / "open", t / "open/tolvane/programs"}) {
      Status own = files.checkOwnFolder(path);
      ASSERT_FALSE(own) << path << " " << std::oct << mode;
      EXPECT_EQ(own.failure().subject, t / "open");
      EXPECT_EQ(own.failure().errorNumber, EPERM);
      EXPECT_EQ(own.failure().detail, why);
    }
  }
  // A file where a folder should be.
  t.write("file", "x");
  EXPECT_FALSE(files.checkOwnFolder(t / "file/below"));
}

// Debian gives every user a group of their own (umask 002): a folder that
// only that group may write into is still the user's own.
TEST(OwnFolder, TheUsersPrivateGroupMayWrite) {
  const group* g = ::getgrgid(::getegid());
  const passwd* me = ::getpwuid(::geteuid());
  bool shared = false;
  ::setpwent();
  while (const passwd* other = ::getpwent()) shared = shared || (other->pw_gid == ::getegid() && other->pw_uid != ::geteuid());
  ::endpwent();
  if (!g || !me || std::string(g->gr_name) != me->pw_name || *g->gr_mem || shared)
    GTEST_SKIP() << "this user has no private group";
  TempDir t;
  LinuxFiles files;
  makeFolder(t / "shared-with-my-group", 0775);
  EXPECT_TRUE(files.checkOwnFolder(t / "shared-with-my-group/tolvane"));
}

TEST(OwnFolder, ALinkIsJudgedByWhereItLeadsAndALinkInAnOpenFolderFails) {
  TempDir t;
  LinuxFiles files;
  makeFolder(t / "mine/data", 0700);
  makeFolder(t / "open/data", 0755);
  ::chmod((t / "open").c_str(), 0777);
  fs::create_directory_symlink(t / "mine/data", t / "toMine");
  fs::create_directory_symlink("open/data", t / "toOpen");         // relative, into an open folder
  fs::create_directory_symlink(t / "mine/data", t / "open/link");  // planted where others may write
  EXPECT_TRUE(files.checkOwnFolder(t / "toMine/tolvane"));
  Status viaOpen = files.checkOwnFolder(t / "toOpen/tolvane");
  ASSERT_FALSE(viaOpen);
  EXPECT_EQ(viaOpen.failure().subject, t / "open");
  EXPECT_FALSE(files.checkOwnFolder(t / "open/link/tolvane"));
  fs::create_directory_symlink(t / "loop", t / "loop");
  EXPECT_FALSE(files.checkOwnFolder(t / "loop/x"));
}

// Root runs Setup with a user's home (sudo -E): that home is not root's.
TEST(OwnFolder, AFolderOfAnotherUserFailsUnlessItIsRootsWithTheStickyBit) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  TempDir t;
  LinuxFiles files;
  makeFolder(t / "alice/.local/share", 0755);
  ASSERT_EQ(::chown((t / "alice").c_str(), kOtherUser, kOtherUser), 0);
  Status own = files.checkOwnFolder(t / "alice/.local/share/tolvane");
  ASSERT_FALSE(own);
  EXPECT_EQ(own.failure().subject, t / "alice");
  EXPECT_EQ(own.failure().detail, "it belongs to user id " + std::to_string(kOtherUser));
  // Sticky and open: safe when root's, not when another user's.
  makeFolder(t / "shared", 01777);
  EXPECT_TRUE(files.checkOwnFolder(t / "shared"));
  ASSERT_EQ(::chown((t / "shared").c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_FALSE(files.checkOwnFolder(t / "shared"));
}

// A relative path lies in the current folder, which is judged from the root
// as every other folder is.
TEST(OwnFolder, ARelativePathIsJudgedInTheCurrentFolder) {
  TempDir t;
  LinuxFiles files;
  makeFolder(t / "mine/sub", 0755);
  makeFolder(t / "open/sub", 0777);
  const auto before = fs::current_path();
  fs::current_path(t / "mine");
  EXPECT_TRUE(files.checkOwnFolder("."));
  EXPECT_TRUE(files.checkOwnFolder("sub/not yet"));
  EXPECT_FALSE(files.checkOwnFolder("../open/sub"));
  fs::current_path(t / "open/sub");
  Status open = files.checkOwnFolder(".");
  fs::current_path(before);
  ASSERT_FALSE(open);
  EXPECT_EQ(open.failure().subject, t / "open/sub");
  EXPECT_EQ(open.failure().detail, "others may write into it");
  EXPECT_FALSE(files.checkOwnFolder(""));
}
