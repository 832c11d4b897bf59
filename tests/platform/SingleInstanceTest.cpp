/*
 * Tests the Linux single-instance pieces, from the lock file up. SingleInstanceLock::acquire gives
 * a failed Result when the lock file cannot be opened safely. Otherwise it gives a pointer that is
 * null while another holder has the lock. privateRuntimeFolder chooses where such a lock may live:
 * the session's XDG_RUNTIME_DIR, else a folder in the home, and only one that is a real 0700
 * directory of this user. LinuxInstanceLock joins the two through take() and held(), and a failure
 * in the folder choice reaches both.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/linux/LinuxInstanceLock.h"
#include "platform/linux/LinuxUserFolders.h"
#include "platform/linux/support/SingleInstance.h"

using namespace tolvane;
using tolvane::test::ScopedEnv;
using tolvane::test::TempDir;
namespace fs = std::filesystem;

TEST(SingleInstance, ASecondHolderIsRefusedUntilTheFirstEnds) {
  TempDir t;
  auto first = SingleInstanceLock::acquire(t / "TolvaneA.lock");
  ASSERT_TRUE(first);
  ASSERT_TRUE(*first);
  auto second = SingleInstanceLock::acquire(t / "TolvaneA.lock");
  ASSERT_TRUE(second) << "another holder is an answer, not a failure";
  EXPECT_FALSE(*second);
  // Giving the Result an empty pointer destroys the first lock; that must release it, or the third
  // acquire below would be refused too.
  first = std::unique_ptr<SingleInstanceLock>();
  auto third = SingleInstanceLock::acquire(t / "TolvaneA.lock");
  ASSERT_TRUE(third);
  EXPECT_TRUE(*third);
}

TEST(SingleInstance, ALockFileThatCantBeOpenedIsAFailureAndNoLinkIsFollowed) {
  TempDir t;
  EXPECT_FALSE(SingleInstanceLock::acquire(t / "missing/TolvaneA.lock"));
  fs::create_directory(t / "dir.lock");
  EXPECT_FALSE(SingleInstanceLock::acquire(t / "dir.lock"));
  t.write("victim", "keep");
  fs::create_symlink(t / "victim", t / "TolvaneA.lock");
  auto planted = SingleInstanceLock::acquire(t / "TolvaneA.lock");
  ASSERT_FALSE(planted);
  // The failure names the lock path as given, not the file the link points to.
  EXPECT_EQ(planted.failure().subject, t / "TolvaneA.lock");
  fs::create_symlink(t / "nowhere", t / "dangling.lock");
  EXPECT_FALSE(SingleInstanceLock::acquire(t / "dangling.lock"));
  EXPECT_FALSE(fs::exists(t / "nowhere")) << "nothing is created through a link";
  // Opening through the link neither truncated nor wrote the target.
  EXPECT_EQ(t.read("victim"), "keep");
}

namespace {

// A home for one case: a folder for XDG_RUNTIME_DIR, the home with its
// runtime folder, and the temp folder in which another user may have made
// runtime-<user> first.
struct RuntimeCase {
  // Printed with each assertion, so a failing case names itself.
  const char* what;
  std::function<std::string(TempDir&)> prepare;  // makes the folders; gives XDG_RUNTIME_DIR
  bool fromSession;                              // the session's folder is taken, else the home's
  bool safe;                                     // a folder comes back
  const char* reason;                            // words of a refusal
};

// The effective user's name, needed to build the runtime-<user> name in the temp folder.
std::string userName() { return ::getpwuid(::geteuid())->pw_name; }
// Folders handed to this account stand for another user's; it must exist on the machine.
uid_t nobody() { return ::getpwnam("nobody")->pw_uid; }

// Sets exactly the given mode, since fs::permissions replaces by default, and then the owner; -1
// leaves the group as it is.
void makeFolder(const std::string& path, fs::perms mode, uid_t owner) {
  fs::create_directories(path);
  fs::permissions(path, mode);
  ASSERT_EQ(::chown(path.c_str(), owner, -1), 0);
}

// The fallback folder that privateRuntimeFolder should pick for the home t/home, which HOME is set
// to before the call.
std::string homeFolderOf(TempDir& t) { return homeRuntimeFolder(t / "home"); }

}  // namespace

// Only a folder of this user alone is taken: the session's where it is one,
// else the one in the home. Another user who makes the fallback in the temp
// folder first (Qt's runtime-<user>), or owns the session's folder, keeps
// nobody's assistant from running.
TEST(PrivateRuntimeFolder, OnlyAFolderOfThisUserAloneIsTaken) {
  // chown to another account needs root, so without it the whole table is skipped.
  if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
  const auto own = fs::perms::owner_all;
  // An empty string from prepare unsets XDG_RUNTIME_DIR through ScopedEnv. Example: "mode 0755"
  // refuses the session folder, so fromSession is false and the home's 0700 folder is expected.
  const RuntimeCase cases[] = {
      {"its own 0700 folder", [&](TempDir& t) { makeFolder(t / "run", own, ::geteuid()); return t / "run"; }, true,
       true, ""},
      {"a missing folder, made 0700", [](TempDir& t) { return t / "new"; }, true, true, ""},
      {"another user's folder", [&](TempDir& t) { makeFolder(t / "run", own, nobody()); return t / "run"; }, false,
       true, ""},
      {"mode 0755", [&](TempDir& t) { makeFolder(t / "run", fs::perms(0755), ::geteuid()); return t / "run"; }, false,
       true, ""},
      {"a link to its own folder",
       [&](TempDir& t) {
         // The target passes every check, yet the link in its place is refused and the home's
         // folder is taken.
         makeFolder(t / "run", own, ::geteuid());
         fs::create_directory_symlink(t / "run", t / "link");
         return t / "link";
       },
       false, true, ""},
      {"unset, runtime-<user> in the temp folder made by another",
       [&](TempDir& t) {
         // A folder that another user made first under the temp folder does not stop the home
         // fallback.
         makeFolder(t / ("tmp/runtime-" + userName()), fs::perms(0700), nobody());
         return std::string();
       },
       false, true, ""},
      {"unset, a FIFO in the temp folder's runtime-<user>",
       [](TempDir& t) {
         ::mkfifo((t / ("tmp/runtime-" + userName())).c_str(), 0700);
         return std::string();
       },
       false, true, ""},
      {"another user's folder, a link planted in the home's place",
       [&](TempDir& t) {
         // The session folder is nobody's, and the home's place holds a link to it, so both are
         // refused.
         makeFolder(t / "run", own, nobody());
         fs::create_directories(fs::path(homeFolderOf(t)).parent_path());
         fs::create_directory_symlink(t / "run", homeFolderOf(t));
         return t / "run";
       },
       false, false, "not a directory"},
      {"unset, the home's folder of another user",
       [&](TempDir& t) {
         // Here only the home folder is in question, so its refusal alone must be reported.
         makeFolder(homeFolderOf(t), own, nobody());
         return std::string();
       },
       false, false, "not owned by this user"},
      {"unset, the home's folder open to others",
       [&](TempDir& t) {
         // The refusal prints the mode in octal.
         makeFolder(homeFolderOf(t), fs::perms(0777), ::geteuid());
         return std::string();
       },
       false, false, "wrong permissions 0777"},
  };
  // Each case gets fresh temp and home folders, made before prepare adds to them.
  for (const auto& c : cases) {
    TempDir t;
    fs::create_directory(t / "tmp");
    fs::create_directory(t / "home");
    std::string xdg = c.prepare(t);
    ScopedEnv env({{"XDG_RUNTIME_DIR", xdg}, {"TMPDIR", t / "tmp"}, {"HOME", t / "home"}});
    Result<std::string> r = privateRuntimeFolder();
    ASSERT_EQ(bool(r), c.safe) << c.what << ": " << (r ? *r : r.failure().text());
    if (!r) {
      EXPECT_NE(r.failure().text().find(c.reason), std::string::npos) << c.what << ": " << r.failure().text();
      if (!xdg.empty()) {
        EXPECT_NE(r.failure().text().find(xdg), std::string::npos) << "both refusals are told: " << r.failure().text();
      }
      continue;
    }
    EXPECT_EQ(*r, c.fromSession ? xdg : homeFolderOf(t)) << c.what;
    struct stat st;
    // lstat, so a link to a directory cannot pass as one.
    ASSERT_EQ(::lstat(r->c_str(), &st), 0) << c.what;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.what;
    EXPECT_EQ(st.st_uid, ::geteuid()) << c.what;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so anything beyond
    // 0700 fails the check.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what;
  }
}

// The working directory is t, so "run" would resolve; it must still be refused. The old directory
// is restored before the ASSERT, which would otherwise return with it changed.
TEST(PrivateRuntimeFolder, ARelativeFolderIsRefused) {
  TempDir t;
  auto cwd = fs::current_path();
  fs::current_path(t.path());
  ScopedEnv env({{"XDG_RUNTIME_DIR", "run"}, {"TMPDIR", t.path()}});
  Result<std::string> r = privateRuntimeFolder();
  fs::current_path(cwd);
  ASSERT_FALSE(r);
  EXPECT_NE(r.failure().text().find("not an absolute path"), std::string::npos) << r.failure().text();
}

// What an instance lock answered; nullopt when it failed.
static std::optional<bool> told(const Result<bool>& answer) {
  // Folds failure, false and true into one value so that a single EXPECT_EQ tells all three apart.
  if (!answer) return std::nullopt;
  return *answer;
}

// The service over the lock: one instance takes it and keeps it while it
// lives, a second is told that another holds it, and asking whether it is
// held takes nothing away.
TEST(InstanceLock, OneInstanceHoldsTheLockInThePrivateFolderWhileItLives) {
  TempDir t;
  fs::create_directory(t / "run");
  fs::permissions(t / "run", fs::perms::owner_all);
  ScopedEnv env({{"XDG_RUNTIME_DIR", t / "run"}, {"TMPDIR", t.path()}});
  // Only asks and never takes, so it shows whether asking changes anything.
  LinuxInstanceLock asker("TolvaneA.lock");
  EXPECT_EQ(told(asker.held()), std::optional<bool>(false));
  auto first = std::make_unique<LinuxInstanceLock>("TolvaneA.lock");
  EXPECT_EQ(told(first->take()), std::optional<bool>(true));
  EXPECT_EQ(told(first->take()), std::optional<bool>(true)) << "taken again by its holder";
  EXPECT_TRUE(fs::exists(t / "run/TolvaneA.lock"));
  EXPECT_EQ(told(asker.held()), std::optional<bool>(true));
  EXPECT_EQ(told(asker.held()), std::optional<bool>(true)) << "asking let nothing go";
  LinuxInstanceLock second("TolvaneA.lock");
  // Refused even though the holder lives in this same process.
  EXPECT_EQ(told(second.take()), std::optional<bool>(false));
  // Destroying the holder lets the lock go.
  first.reset();
  EXPECT_EQ(told(asker.held()), std::optional<bool>(false));
  EXPECT_EQ(told(second.take()), std::optional<bool>(true));
}

// As with the folder alone, a relative XDG_RUNTIME_DIR leaves take() and held() with no folder.
// The directory is restored before the assertions.
TEST(InstanceLock, NoSafeFolderIsAFailureOfBoth) {
  TempDir t;
  auto cwd = fs::current_path();
  fs::current_path(t.path());
  ScopedEnv env({{"XDG_RUNTIME_DIR", "run"}, {"TMPDIR", t.path()}});
  LinuxInstanceLock lock("TolvaneA.lock");
  Result<bool> taken = lock.take(), held = lock.held();
  fs::current_path(cwd);
  ASSERT_FALSE(taken);
  EXPECT_NE(taken.failure().text().find("not an absolute path"), std::string::npos) << taken.failure().text();
  EXPECT_FALSE(held);
}
