// Whether a user's assistant runs, as the CUPS backend asks it: the
// assistant's lock held in a runtime folder of the user's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/linux/support/AssistantPresence.h"
#include "platform/linux/support/RuntimeFolder.h"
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

// The folders asked are those an assistant takes: the session's, and for a
// session without one the folder the assistant makes in its home.
TEST(AssistantPresenceTest, ASessionsRuntimeFoldersAreAsked) {
  TempDir dir;
  ScopedEnv env({{"XDG_RUNTIME_DIR", ""}, {"HOME", dir.path()}});
  Result<std::string> taken = privateRuntimeFolder();
  ASSERT_TRUE(taken) << taken.failure().text();
  const auto folders = runtimeFoldersOf(::geteuid(), dir.path());
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0], "/run/user/" + std::to_string(::geteuid()));
  EXPECT_EQ(folders[1], *taken);
  EXPECT_EQ(folders[1].rfind(dir / ".local/state/tolvane/runtime-", 0), 0u) << folders[1];
}

}  // namespace
