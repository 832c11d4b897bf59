#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <sstream>

#include "TempDir.h"
#include "platform/linux/support/Spawn.h"

extern char** environ;

using namespace tolvane;
using tolvane::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs the options' program to its end; its exit status.
int runToEnd(const SpawnOptions& options) {
  auto pid = spawnProcess(options);
  if (!pid) ADD_FAILURE() << pid.failure().text();
  return pid ? waitForExit(*pid) : -1;
}

// The child's environment as env(1) lists it into the file given.
std::set<std::string> childEnvironment(const TempDir& t, SpawnOptions options) {
  options.argv = {"/usr/bin/env", "-0"};
  options.out = Redirect::file(t / "env");
  EXPECT_EQ(runToEnd(options), 0);
  std::set<std::string> entries;
  std::istringstream in(t.read("env"));
  for (std::string e; std::getline(in, e, '\0');) entries.insert(e);
  return entries;
}

}  // namespace

TEST(Spawn, OverridesGoOnTopOfTheProcessEnvironment) {
  TempDir t;
  auto child = childEnvironment(t, {.overrides = {{"TOLVANE_GIVEN", "a b;$(c)"}, {"HOME", std::nullopt}}});
  EXPECT_TRUE(child.count("TOLVANE_GIVEN=a b;$(c)"));
  std::set<std::string> expected{"TOLVANE_GIVEN=a b;$(c)"};
  for (char** e = environ; *e; ++e)
    if (!std::string(*e).starts_with("HOME=") && !std::string(*e).starts_with("TOLVANE_GIVEN=")) expected.insert(*e);
  EXPECT_EQ(child, expected) << "the process's own variables, HOME removed, one added";
}

TEST(Spawn, GivenEntriesReplaceTheProcessEnvironment) {
  TempDir t;
  auto child = childEnvironment(t, {.environment = std::vector<std::string>{"ONLY=this", "DROP=me", "KEEP=x"},
                                    .overrides = {{"DROP", std::nullopt}, {"KEEP", "changed"}, {"ADDED", ""}}});
  EXPECT_EQ(child, (std::set<std::string>{"ONLY=this", "KEEP=changed", "ADDED="}));
}

// Both ways of starting: posix_spawn, and fork and exec for a child that
// ends with its parent.
TEST(Spawn, StreamsGoToFilesAndOutputIsAppended) {
  for (bool endsWithParent : {false, true}) {
    TempDir t;
    t.write("in", "from the file\n");
    t.write("out", "kept\n");
    int status = runToEnd({.argv = {"/bin/sh", "-c", "cat; echo to-err >&2; exit 3"},
                           .in = Redirect::file(t / "in"),
                           .out = Redirect::file(t / "out"),
                           .err = Redirect::file(t / "err"),
                           .endsWithParent = endsWithParent});
    EXPECT_EQ(status, 3) << endsWithParent;
    EXPECT_EQ(t.read("out"), "kept\nfrom the file\n") << endsWithParent;
    EXPECT_EQ(t.read("err"), "to-err\n") << endsWithParent;
  }
}

TEST(Spawn, NullStreamsAreTheNullDevice) {
  TempDir t;
  // The shell's own streams, read before its echo redirects anything.
  int status = runToEnd({.argv = {"/bin/sh", "-c", "echo \"$(readlink /proc/$$/fd/0 /proc/$$/fd/1)\" >&2; cat"},
                         .in = Redirect::null(),
                         .out = Redirect::null(),
                         .err = Redirect::file(t / "err")});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(t.read("err"), "/dev/null\n/dev/null\n");
}

TEST(Spawn, AnOutputFileIsNeverReachedThroughASymlink) {
  TempDir t;
  t.write("victim", "mine");
  fs::create_symlink(t / "victim", t / "out");
  auto pid = spawnProcess({.argv = {"/bin/sh", "-c", "echo overwritten"}, .out = Redirect::file(t / "out")});
  ASSERT_FALSE(pid);
  EXPECT_EQ(pid.failure().operation, "open");
  EXPECT_EQ(pid.failure().subject, t / "out");
  EXPECT_EQ(pid.failure().errorNumber, ELOOP);
  EXPECT_EQ(t.read("victim"), "mine");
}

// The error comes back from the start itself (posix_spawn, or the exec after
// a fork): no search on the PATH, and no shell that would run a file as a
// script.
TEST(Spawn, AFailedStartGivesTheErrorNumber) {
  TempDir t;
  t.write("notexec", "exit 0\n");
  t.write("noprogram", "exit 0\n");
  fs::permissions(t / "noprogram", fs::perms::owner_all);
  struct Case { std::string program; int errorNumber; };
  for (bool endsWithParent : {false, true}) {
    for (const auto& c : {Case{t / "missing", ENOENT}, Case{"sh", ENOENT}, Case{t / "notexec", EACCES},
                          Case{t.path(), EACCES}, Case{t / "noprogram", ENOEXEC}, Case{"", ENOENT}}) {
      auto pid = spawnProcess({.argv = {c.program}, .out = Redirect::null(), .endsWithParent = endsWithParent});
      ASSERT_FALSE(pid) << c.program;
      EXPECT_EQ(pid.failure().operation, "start");
      EXPECT_EQ(pid.failure().subject, c.program);
      EXPECT_EQ(pid.failure().errorNumber, c.errorNumber) << c.program << ": " << pid.failure().text();
    }
  }
}

TEST(Spawn, ADetachedStartLeadsASessionOfItsOwn) {
  TempDir t;
  for (bool endsWithParent : {false, true}) {
    for (bool detached : {true, false}) {
      // Fields 1 and 6 of /proc/self/stat: the shell's process id and its session.
      runToEnd({.argv = {"/bin/sh", "-c", "read -r pid name state parent group session rest < /proc/self/stat; "
                                          "[ \"$pid\" = \"$session\" ] && echo leader || echo member"},
                .out = Redirect::file(t / "session"),
                .newSession = detached,
                .endsWithParent = endsWithParent});
    }
  }
  EXPECT_EQ(t.read("session"), "leader\nmember\nleader\nmember\n");
}

// A worker's return value is its exit status; the descriptors it is told to
// close are closed before its work begins, the others stay open.
TEST(Spawn, AWorkerGivesItsStatusAndClosesWhatItIsTold) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  auto worker = forkWorker(
      [&] {
        bool closed = ::fcntl(fds[0], F_GETFD) < 0 && errno == EBADF;
        bool kept = ::fcntl(fds[1], F_GETFD) >= 0;
        return closed && kept ? 7 : 1;
      },
      {.name = "test work", .closeInChild = {fds[0]}});
  ASSERT_TRUE(worker) << worker.failure().text();
  EXPECT_EQ(waitForExit(*worker), 7);
  EXPECT_GE(::fcntl(fds[0], F_GETFD), 0) << "the parent's own stays open";
  ::close(fds[0]);
  ::close(fds[1]);
}
