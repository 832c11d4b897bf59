// Whether a user's assistant runs, as the CUPS backend asks it: the
// assistant's lock held in a runtime folder of the user's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/linux/support/AssistantPresence.h"
#include "platform/linux/support/SingleInstance.h"

using namespace tolvane;
using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

TEST(AssistantPresenceTest, TheHeldLockInTheUsersOwnFolderTells) {
  TempDir dir;
  const std::string run = dir / "run";
  fs::create_directory(run);
  ::chmod(run.c_str(), 0700);
  const unsigned me = ::geteuid();
  EXPECT_FALSE(lockHeldInOwnFolder({dir / "missing", run}, me, "A.lock")) << "no lock file";
  {
    auto lock = SingleInstanceLock::acquire(run + "/A.lock");
    ASSERT_TRUE(lock && *lock);
    EXPECT_TRUE(lockHeldInOwnFolder({dir / "missing", run}, me, "A.lock"));
    EXPECT_FALSE(lockHeldInOwnFolder({run}, me + 1, "A.lock")) << "another user's folder";
    EXPECT_FALSE(lockHeldInOwnFolder({run}, me, "B.lock"));
    ::chmod(run.c_str(), 0755);
    EXPECT_FALSE(lockHeldInOwnFolder({run}, me, "A.lock")) << "a folder others may read is no runtime folder";
    ::chmod(run.c_str(), 0700);
    fs::create_directory_symlink(run, dir / "link");
    EXPECT_FALSE(lockHeldInOwnFolder({dir / "link"}, me, "A.lock")) << "a link in the folder's place";
  }
  EXPECT_FALSE(lockHeldInOwnFolder({run}, me, "A.lock")) << "the lock was let go";
  auto again = SingleInstanceLock::acquire(run + "/A.lock");
  EXPECT_TRUE(again && *again) << "asking took no lock that stays";
}

TEST(AssistantPresenceTest, ASessionsRuntimeFoldersAreAsked) {
  EXPECT_EQ(runtimeFoldersOf(1001, "alice"), (std::vector<std::string>{"/run/user/1001", "/tmp/runtime-alice"}));
}

}  // namespace
