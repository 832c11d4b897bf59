// Children that end with us: killed when the thread that started them ends,
// started with no signal blocked or ignored, and stopped on request, by
// SIGTERM and, when that is ignored, by SIGKILL after the bound.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "platform/linux/LinuxProcesses.h"
#include "platform/linux/support/ChildWait.h"
#include "platform/linux/support/ScratchFolder.h"
#include "platform/linux/support/Spawn.h"

using namespace tolvane;
using tolvane::test::TempDir;

namespace {
std::string path() { return ::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin"; }

// Waits, bounded, for a file that a child writes when it is ready.
bool appears(const std::string& file) {
  for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return std::filesystem::exists(file);
}
}  // namespace

TEST(HelperLifetime, AChildThatEndsWithItsParentIsKilledWhenTheStartingThreadEnds) {
  struct Case { bool endsWithParent; int status; };
  for (auto c : {Case{true, 128 + SIGKILL}, Case{false, 0}}) {
    pid_t child = -1;
    std::thread([&] {
      auto pid = spawnProcess({.argv = {"/bin/sleep", "2"}, .endsWithParent = c.endsWithParent});
      if (pid) child = *pid;
    }).join();
    ASSERT_GT(child, 0);
    EXPECT_EQ(waitForExit(child), c.status) << c.endsWithParent;
  }
}

// Whatever the starting thread blocks or the process ignores, the child
// starts clean: both ways of starting.
TEST(HelperLifetime, AChildStartsWithNoSignalBlockedOrIgnored) {
  sigset_t usr1, old;
  ::sigemptyset(&usr1);
  ::sigaddset(&usr1, SIGUSR1);
  ::pthread_sigmask(SIG_BLOCK, &usr1, &old);
  auto oldUsr2 = ::signal(SIGUSR2, SIG_IGN);
  // Signals 32 and 33 are the C library's own, out of a program's reach;
  // posix_spawn leaves them ignored.
  const unsigned long long libraryOwn = 3ULL << 31;
  for (bool endsWithParent : {false, true}) {
    TempDir t;
    auto child = spawnProcess({.argv = {"/bin/sed", "-n", "s/^Sig\\(Blk\\|Ign\\):\\t//p", "/proc/self/status"},
                               .out = Redirect::file(t / "status"),
                               .endsWithParent = endsWithParent});
    ASSERT_TRUE(child);
    int status = waitForExit(*child);
    EXPECT_EQ(status, 0);
    std::istringstream masks(t.read("status"));
    unsigned long long blocked = 1, ignored = 1;
    masks >> std::hex >> blocked >> ignored;
    EXPECT_EQ(blocked, 0u) << endsWithParent;
    EXPECT_EQ(ignored & ~libraryOwn, 0u) << endsWithParent;
  }
  ::signal(SIGUSR2, oldUsr2);
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

TEST(HelperLifetime, StopAsksFirstAndKillsWhatIgnoresIt) {
  struct Case { const char* what; const char* trap; int status; };
  for (auto c :
       {Case{"ends on SIGTERM", "", 128 + SIGTERM}, Case{"ignores SIGTERM", "trap '' TERM; ", 128 + SIGKILL}}) {
    TempDir t;
    LinuxProcesses p(path());
    // The shell says when its trap is set, then becomes sleep, which keeps
    // ignoring what the shell ignored.
    std::string script = std::string(c.trap) + "touch '" + (t / "ready") + "'; exec sleep 30";
    auto task = p.start({"sh", "-c", script}, WindowStyle::MinimizedNoFocus, Lifetime::EndsWithUs);
    ASSERT_TRUE(task) << c.what;
    ASSERT_TRUE(appears(t / "ready")) << c.what;
    EXPECT_TRUE(p.isRunning(*task));
    p.stop(*task);
    EXPECT_FALSE(p.isRunning(*task)) << c.what;
    EXPECT_EQ(p.exitStatus(*task), c.status) << c.what;
    p.stop(*task);
    EXPECT_EQ(p.exitStatus(*task), c.status) << c.what << ": stopping an ended task changes nothing";
  }
}

TEST(HelperLifetime, ATaskStartedToEndWithUsEndsWithTheStartingThread) {
  LinuxProcesses p(path());
  Result<TaskId> task = failure("start", "", 0);
  std::thread([&] { task = p.start({"sleep", "30"}, WindowStyle::MinimizedNoFocus, Lifetime::EndsWithUs); }).join();
  ASSERT_TRUE(task);
  for (int i = 0; i < 500 && p.isRunning(*task); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(p.exitStatus(*task), 128 + SIGKILL);
}

// A worker (a function of ours in a forked child) ends with the thread that
// started it too, with SIGTERM, so that it may remove what it left half done.
TEST(HelperLifetime, AWorkerEndsWithTheStartingThread) {
  pid_t child = -1;
  std::thread([&] {
    auto pid = forkWorker([] {
      for (;;) ::pause();
      return 0;
    });
    if (pid) child = *pid;
  }).join();
  ASSERT_GT(child, 0);
  bool ended = childEndsWithin(child, 10000);
  if (!ended) ::kill(child, SIGKILL);
  EXPECT_TRUE(ended) << "the worker outlived the thread that started it";
  EXPECT_EQ(waitForExit(child), 128 + SIGTERM);
}

// No handler of ours runs in a worker, and it blocks nothing that the
// starting thread blocked.
TEST(HelperLifetime, AWorkerStartsWithNoSignalBlockedOrHandled) {
  sigset_t usr1, old;
  ::sigemptyset(&usr1);
  ::sigaddset(&usr1, SIGUSR1);
  ::pthread_sigmask(SIG_BLOCK, &usr1, &old);
  auto oldUsr2 = ::signal(SIGUSR2, [](int) {});
  auto worker = forkWorker([] {
    sigset_t blocked;
    ::sigprocmask(SIG_SETMASK, nullptr, &blocked);
    struct sigaction usr2 = {};
    ::sigaction(SIGUSR2, nullptr, &usr2);
    return (::sigismember(&blocked, SIGUSR1) ? 1 : 0) + (usr2.sa_handler != SIG_DFL ? 2 : 0);
  });
  ::signal(SIGUSR2, oldUsr2);
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  ASSERT_TRUE(worker);
  EXPECT_EQ(waitForExit(*worker), 0) << "1: SIGUSR1 blocked, 2: SIGUSR2 handled by ours";
}

// A helper's temp folder goes with its holder however that ends; one whose
// holder was killed (nothing of ours ran to remove it) goes at the next
// start, and the folders of holders that still run stay.
TEST(HelperLifetime, ATempFolderOfAKilledHolderGoesAtTheNextStart) {
  namespace fs = std::filesystem;
  TempDir t;
  auto living = ScratchFolder::create(t.path(), "tolvane-tmp-");
  ASSERT_TRUE(living) << living.failure().text();
  EXPECT_EQ(fs::status((*living)->path()).permissions(), fs::perms::owner_all);
  t.write("other/keep", "x");
  fs::rename(t / "other", t / "tolvane-tmp-mine");  // a folder nobody holds, made before
  auto worker = forkWorker([&] {
    auto held = ScratchFolder::create(t.path(), "tolvane-tmp-");
    if (!held) return 1;
    std::ofstream(t / "killed.path") << (*held)->path();
    ::raise(SIGKILL);
    return 2;
  });
  ASSERT_TRUE(worker);
  EXPECT_EQ(waitForExit(*worker), 128 + SIGKILL);
  const std::string killed = t.read("killed.path");
  ASSERT_TRUE(fs::is_directory(killed)) << "SIGKILL leaves it";
  ScratchFolder::removeLeftovers(t.path(), "tolvane-tmp-", 60);
  EXPECT_TRUE(fs::is_directory(killed)) << "a young one may not be held yet";
  ScratchFolder::removeLeftovers(t.path(), "tolvane-tmp-", 0);
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_FALSE(fs::exists(t / "tolvane-tmp-mine"));
  EXPECT_TRUE(fs::is_directory((*living)->path())) << "one that is held stays";
  const std::string path = (*living)->path();
  (*living).reset();
  EXPECT_FALSE(fs::exists(path));
}
