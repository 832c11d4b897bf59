#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TempDir.h"
#include "platform/linux/LinuxProcesses.h"

using namespace tolvane;
using tolvane::test::TempDir;

namespace {
// Waits for a real child to end, bounded.
void waitEnd(Processes& p, TaskId id) {
  for (int i = 0; i < 1000 && p.isRunning(id); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
std::string path() { return ::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin"; }
}  // namespace

TEST(LinuxProcesses, StartsWithoutAShellAndKeepsTheExitStatus) {
  TempDir t;
  LinuxProcesses p(path());
  auto id = p.start("sh -c \"echo started > '" + (t / "out") + "'; exit 3\"", WindowStyle::MinimizedNoFocus);
  ASSERT_TRUE(id);
  waitEnd(p, *id);
  EXPECT_FALSE(p.isRunning(*id));
  EXPECT_EQ(p.exitStatus(*id), 3);
  EXPECT_EQ(t.read("out"), "started\n");
}

TEST(LinuxProcesses, ShellCharactersReachTheProgramUnchanged) {
  TempDir t;
  LinuxProcesses p(path());
  // Were a shell involved, the ; and $(...) would run commands.
  auto id = p.start("printf \"%s|\" \"a;touch " + (t / "hacked") + "\" $(id)", WindowStyle::Normal);
  ASSERT_TRUE(id);
  waitEnd(p, *id);
  EXPECT_FALSE(std::filesystem::exists(t / "hacked"));
}

TEST(LinuxProcesses, AnUnquotedProgramPathMayHoldBlanksAndCase) {
  TempDir t;
  std::filesystem::create_directories(t / "My Apps");
  std::filesystem::create_symlink("/bin/sh", t / "My Apps/Runner");
  LinuxProcesses p(path());
  auto id = p.start((t / "my apps/runner") + " -c \"exit 7\"", WindowStyle::Normal);
  ASSERT_TRUE(id);
  waitEnd(p, *id);
  EXPECT_EQ(p.exitStatus(*id), 7);
}

TEST(LinuxProcesses, AMissingProgramDoesNotStart) {
  LinuxProcesses p(path());
  EXPECT_FALSE(p.start("/no/such/program -x", WindowStyle::Normal));
  EXPECT_FALSE(p.startDetached({"no-such-program-tolvane"}));
  EXPECT_FALSE(p.run({"no-such-program-tolvane"}).started);
  EXPECT_FALSE(p.isRunning(12345678));
}

TEST(LinuxProcesses, RunKeepsOutputAndStatus) {
  LinuxProcesses p(path());
  auto r = p.run({"sh", "-c", "printf hello; exit 2"});
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.output, "hello");
  EXPECT_EQ(r.exitStatus, 2);
}

TEST(LinuxProcesses, FindProgramOnThePath) {
  TempDir t;
  std::filesystem::create_symlink("/bin/sh", t / "Tolvane");
  EXPECT_EQ(findProgram("tolvane", "/nonexistent:" + t.path()), t / "Tolvane");
  EXPECT_FALSE(findProgram("tolvane", "/nonexistent"));
  t.write("notexec", "x");
  EXPECT_FALSE(findProgram(t / "notexec", ""));
}
