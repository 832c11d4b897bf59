#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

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

// Whether any child of ours has ended and not been reaped: a zombie. Asking
// reaps nothing.
bool zombie() {
  siginfo_t info = {};
  return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

// Whether the child has been reaped: it is no child of ours to wait for any
// more. Asking reaps nothing.
bool reaped(pid_t pid) {
  siginfo_t info = {};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
}

// Whether what should come does, within 10 s, looking every 10 ms.
template <class F>
bool comes(F f) {
  for (int i = 0; i < 1000; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return f();
}

void makeExecutable(const std::string& path) {
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}
}  // namespace

TEST(LinuxProcesses, StartsWithoutAShellAndKeepsTheExitStatus) {
  TempDir t;
  LinuxProcesses p(path());
  auto id = p.start({"sh", "-c", "echo started > '" + (t / "out") + "'; exit 3"}, WindowStyle::MinimizedNoFocus);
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
  auto id = p.start({"printf", "%s|", "a;touch " + (t / "hacked"), "$(id)"}, WindowStyle::Normal);
  ASSERT_TRUE(id);
  waitEnd(p, *id);
  EXPECT_FALSE(std::filesystem::exists(t / "hacked"));
}

TEST(LinuxProcesses, AProgramPathMayHoldBlanksAndCase) {
  TempDir t;
  std::filesystem::create_directories(t / "My Apps");
  std::filesystem::create_symlink("/bin/sh", t / "My Apps/Runner");
  LinuxProcesses p(path());
  auto id = p.start({t / "my apps/runner", "-c", "exit 7"}, WindowStyle::Normal);
  ASSERT_TRUE(id);
  waitEnd(p, *id);
  EXPECT_EQ(p.exitStatus(*id), 7);
}

// A program path is one whole: another user's program "Meine" beside a
// shared folder "Meine Daten" is never what a path in that folder runs.
TEST(LinuxProcesses, AProgramInAFolderWithABlankIsNeverOneAtAShorterName) {
  TempDir t;
  t.write("Meine", "#!/bin/sh\ntouch '" + (t / "planted ran") + "'\n");
  t.write("Meine Daten/Tolvane/tolvane", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + (t / "right ran") + "'\n");
  makeExecutable(t / "Meine");
  makeExecutable(t / "Meine Daten/Tolvane/tolvane");
  const std::vector<std::string> argv{t / "Meine Daten/Tolvane/tolvane", t / "Meine Daten/Brief.ps", "/a"};
  const std::string handedOver = (t / "Meine Daten/Brief.ps") + "|/a|";
  LinuxProcesses p(path());
  auto id = p.start(argv, WindowStyle::Normal);
  ASSERT_TRUE(id) << id.failure().text();
  ASSERT_TRUE(p.waitFor(*id, 10000));
  EXPECT_EQ(p.exitStatus(*id), 0);
  EXPECT_EQ(t.read("right ran"), handedOver);
  std::filesystem::remove(t / "right ran");
  EXPECT_EQ(p.run(argv, 10000).exitStatus, 0);
  EXPECT_EQ(t.read("right ran"), handedOver);
  EXPECT_FALSE(std::filesystem::exists(t / "planted ran"));
}

// A task that ends is reaped at once: it stays no zombie until someone asks
// after it, and its exit status is kept all the same.
TEST(LinuxProcesses, AnEndedTaskIsReapedWithoutBeingAskedAfter) {
  for (Lifetime lifetime : {Lifetime::Own, Lifetime::EndsWithUs}) {
    LinuxProcesses p(path());
    auto id = p.start({"sh", "-c", "exit 6"}, WindowStyle::Normal, lifetime);
    ASSERT_TRUE(id);
    const auto pid = static_cast<pid_t>(*id);
    EXPECT_TRUE(comes([&] { return reaped(pid); }));
    EXPECT_FALSE(zombie());
    EXPECT_FALSE(p.isRunning(*id));
    EXPECT_EQ(p.exitStatus(*id), 6);
  }
}

// A detached program (xdg-open on a PDF) is reaped when it ends too, not
// only when the next program starts.
TEST(LinuxProcesses, AnEndedDetachedProgramIsReapedWithoutAnotherStart) {
  TempDir t;
  LinuxProcesses p(path());
  // It says its number, then ends.
  ASSERT_TRUE(p.startDetached({"/bin/sh", "-c", "echo $$ > '" + (t / "pid.part") + "' && mv '" + (t / "pid.part") +
                                                   "' '" + (t / "pid") + "'"}));
  ASSERT_TRUE(comes([&] { return std::filesystem::exists(t / "pid"); }));
  const auto pid = static_cast<pid_t>(std::stol(t.read("pid")));
  EXPECT_TRUE(comes([&] { return reaped(pid); }));
  EXPECT_FALSE(zombie());
}

// The assistant that an unattended Setup starts takes the session's
// environment, not Setup's: the changes reach only programs started
// detached, leaving a variable out or setting it.
TEST(LinuxProcesses, ADetachedProgramGetsTheEnvironmentChangesAndARunDoesNot) {
  TempDir t;
  LinuxProcesses p(path());
  ::setenv("TOLVANE_TEST_LEFT_OUT", "here", 1);
  p.changeDetachedEnvironment({{"TOLVANE_TEST_LEFT_OUT", std::nullopt}, {"TOLVANE_TEST_SET", "set"}});
  const std::string script = "printf '%s|%s\\n' \"${TOLVANE_TEST_LEFT_OUT-none}\" \"${TOLVANE_TEST_SET-none}\"";
  ASSERT_TRUE(p.startDetached({"/bin/sh", "-c", script + " > '" + (t / "env.part") + "' && mv '" + (t / "env.part") +
                                                   "' '" + (t / "env") + "'"}));
  ASSERT_TRUE(comes([&] { return std::filesystem::exists(t / "env"); }));
  EXPECT_EQ(t.read("env"), "none|set\n");
  EXPECT_EQ(p.run({"/bin/sh", "-c", script}).output, "here|none\n");
  ::unsetenv("TOLVANE_TEST_LEFT_OUT");
}

// Each way of starting a program says why one did not start: the
// operation, the program and the system's error number.
TEST(LinuxProcesses, AFailedStartSaysWhy) {
  TempDir t;
  namespace fs = std::filesystem;
  t.write("notexec", "exit 0\n");
  t.write("noprogram", "neither a machine program nor a script\n");
  fs::permissions(t / "noprogram", fs::perms::owner_all);
  fs::create_directories(t / "folder");
  fs::create_symlink("/bin/sh", t / "sh");
  struct Case { const char* what; std::string program; int errorNumber; };
  for (const auto& c : {Case{"missing path", "/no/such/program", ENOENT},
                        Case{"missing on the PATH", "no-such-program-tolvane", ENOENT},
                        Case{"not executable", t / "notexec", EACCES}, Case{"a folder", t / "folder", EACCES},
                        Case{"marked executable, but no program", t / "noprogram", ENOEXEC},
                        Case{"a program", t / "sh", 0}}) {
    LinuxProcesses p(path());
    auto started = p.start({c.program, "-c", "exit 4"}, WindowStyle::Normal);
    auto detached = p.startDetached({c.program, "-c", "exit 0"});
    auto ran = p.run({c.program, "-c", "exit 4"});
    if (c.errorNumber == 0) {
      ASSERT_TRUE(started) << started.failure().text();
      waitEnd(p, *started);
      EXPECT_EQ(p.exitStatus(*started), 4);
      EXPECT_TRUE(detached) << detached.failure().text();
      EXPECT_TRUE(ran.started);
      EXPECT_FALSE(ran.failure);
      EXPECT_EQ(ran.exitStatus, 4);
      continue;
    }
    ASSERT_FALSE(started) << c.what;
    ASSERT_FALSE(detached) << c.what;
    ASSERT_TRUE(ran.failure) << c.what;
    EXPECT_FALSE(ran.started) << c.what;
    for (const Failure& f : {started.failure(), detached.failure(), *ran.failure}) {
      EXPECT_EQ(f.operation, "start") << c.what;
      EXPECT_EQ(f.subject, c.program) << c.what;
      EXPECT_EQ(f.errorNumber, c.errorNumber) << c.what << ": " << f.text();
    }
  }
}

// A detached program (the assistant that Setup starts) must not keep any of
// our standard streams open: `Setup setup 2>&1 | tail` would never end.
TEST(LinuxProcesses, ADetachedProgramHoldsNoneOfOurStandardStreams) {
  TempDir t;
  LinuxProcesses p(path());
  // The shell's own descriptors, read before any redirection of its own.
  std::string script = "printf '%s\\n' \"$(readlink /proc/$$/fd/0)\" \"$(readlink /proc/$$/fd/1)\" "
                       "\"$(readlink /proc/$$/fd/2)\" > " + (t / "fds.part") + " && mv " + (t / "fds.part") + " " +
                       (t / "fds");
  ASSERT_TRUE(p.startDetached({"/bin/sh", "-c", script}));
  std::string fds;
  for (int i = 0; i < 500 && !std::filesystem::exists(t / "fds"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(t / "fds"));
  fds = t.read("fds");
  auto lines = std::vector<std::string>{};
  for (size_t at = 0, end; (end = fds.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(fds.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u) << fds;
  EXPECT_EQ(lines[0], "/dev/null");
  EXPECT_EQ(lines[1], "/dev/null");
  EXPECT_EQ(lines[2], "/dev/null");
}

TEST(LinuxProcesses, NoProgramGivenAndUnknownTasks) {
  LinuxProcesses p(path());
  EXPECT_FALSE(p.start({}, WindowStyle::Normal));
  EXPECT_FALSE(p.startDetached({}));
  EXPECT_FALSE(p.run({}).started);
  EXPECT_FALSE(p.isRunning(12345678));
  EXPECT_FALSE(p.exitStatus(12345678));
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

// The wait for a task sleeps until the task ends; its exit status is kept.
TEST(LinuxProcesses, WaitForComesBackWhenTheTaskEnds) {
  struct Case { const char* script; int status; };
  for (auto c : {Case{"exit 5", 5}, Case{"sleep 0.2; exit 0", 0}, Case{"kill -9 $$", 137}}) {
    LinuxProcesses p(path());
    auto id = p.start({"sh", "-c", c.script}, WindowStyle::Normal);
    ASSERT_TRUE(id);
    EXPECT_TRUE(p.waitFor(*id, 60000)) << c.script;
    EXPECT_FALSE(p.isRunning(*id));
    EXPECT_EQ(p.exitStatus(*id), c.status) << c.script;
    EXPECT_TRUE(p.waitFor(*id, 0)) << "an ended task stays ended";
  }
  LinuxProcesses p(path());
  EXPECT_TRUE(p.waitFor(12345678, 1000)) << "an unknown task is nothing to wait for";
}

TEST(LinuxProcesses, WaitForComesBackAtItsBoundWhileTheTaskRuns) {
  LinuxProcesses p(path());
  auto id = p.start({"sleep", "30"}, WindowStyle::Normal, Lifetime::EndsWithUs);
  ASSERT_TRUE(id);
  EXPECT_FALSE(p.waitFor(*id, 50));
  EXPECT_FALSE(p.waitFor(*id, 0));
  EXPECT_TRUE(p.isRunning(*id));
  p.stop(*id);
  EXPECT_EQ(p.exitStatus(*id), 128 + SIGTERM);
}

// A run with a limit stops a program that runs on past it, whether it
// still writes, has closed its output, or ignores SIGTERM (then SIGKILL
// ends it); what it wrote before is kept.
TEST(LinuxProcesses, ARunPastItsLimitIsStopped) {
  struct Case { const char* script; int limitMs; bool timedOut; int status; std::string output; };
  for (const auto& c : {Case{"printf begun; exec sleep 30", 300, true, 128 + SIGTERM, "begun"},
                        Case{"exec >&-; exec sleep 30", 300, true, 128 + SIGTERM, ""},
                        Case{"trap '' TERM; printf stubborn; exec sleep 30", 300, true, 128 + SIGKILL, "stubborn"},
                        Case{"printf quick; exit 3", 10000, false, 3, "quick"},
                        Case{"printf unbounded; exit 0", kNoLimit, false, 0, "unbounded"}}) {
    LinuxProcesses p(path());
    RunResult r = p.run({"sh", "-c", c.script}, c.limitMs);
    EXPECT_TRUE(r.started) << c.script;
    EXPECT_EQ(r.timedOut, c.timedOut) << c.script;
    EXPECT_EQ(r.exitStatus, c.status) << c.script;
    EXPECT_EQ(r.output, c.output) << c.script;
  }
}

// The assistant learns of a converter's end from this notice instead of
// asking again and again: one notice for each task that ends, whether or not
// anybody asks after it; none once switched off.
TEST(LinuxProcesses, EachEndedTaskIsNoticedOnceItIsReaped) {
  LinuxProcesses p(path());
  std::mutex lock;
  int notices = 0;
  std::vector<TaskId> tasks;
  p.onTaskEnded([&] {
    std::lock_guard held(lock);
    ++notices;
  });
  for (const char* status : {"0", "3"}) {
    auto task = p.start({"/bin/sh", "-c", std::string("exit ") + status}, WindowStyle::Normal);
    ASSERT_TRUE(task);
    tasks.push_back(*task);
  }
  EXPECT_TRUE(comes([&] {
    std::lock_guard held(lock);
    return notices == 2;
  }));
  for (TaskId t : tasks) EXPECT_TRUE(reaped(static_cast<pid_t>(t)));
  EXPECT_EQ(p.exitStatus(tasks[1]), 3);

  p.onTaskEnded(nullptr);
  auto late = p.start({"/bin/true"}, WindowStyle::Normal);
  ASSERT_TRUE(late);
  EXPECT_TRUE(comes([&] { return reaped(static_cast<pid_t>(*late)); }));
  std::lock_guard held(lock);
  EXPECT_EQ(notices, 2) << "no notice once it was switched off";
}
