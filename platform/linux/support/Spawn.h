#pragma once
// The one way a process is started here: a program by posix_spawn (fork and
// exec for a child that ends with its parent), never a shell; a function of
// ours in a forked child (forkWorker). The process service, the limited
// child and the program runner of the tests all start their children here.
#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"

namespace tolvane {

// Where one standard stream of the child goes.
struct Redirect {
  enum class To { Inherited, Null, File, Descriptor };
  To to = To::Inherited;
  std::string path;  // File: read as input; output is appended, the file made when missing (never via a symlink)
  int fd = -1;       // Descriptor: one of ours, such as the write end of a pipe; the caller keeps and closes it

  static Redirect inherited() { return {}; }
  static Redirect null() { return {To::Null, {}, -1}; }
  static Redirect file(std::string path) { return {To::File, std::move(path), -1}; }
  static Redirect descriptor(int fd) { return {To::Descriptor, {}, fd}; }
};

// Every member has an initializer, so a designated initializer may leave
// any of them out without a warning.
struct SpawnOptions {
  std::vector<std::string> argv = {};  // argv[0] is the program's path, taken as it is: no search on the PATH
  // The child's environment: these "NAME=value" entries, or the process's own when none are given...
  std::optional<std::vector<std::string>> environment = std::nullopt;
  // ...with these changes on top: a value sets the variable, nullopt removes it.
  std::map<std::string, std::optional<std::string>> overrides = {};
  Redirect in = {}, out = {}, err = {};
  bool newSession = false;  // a detached start: the child leads a session of its own
  // The child is killed when the thread that started it ends, however it
  // ends (PR_SET_PDEATHSIG): a helper such as Ghostscript never outlives us.
  bool endsWithParent = false;
  // The most address space the program may take (RLIMIT_AS), and no core
  // file: an allocation past it fails in the program. nullopt: ours. A
  // program with a limit ends with its parent too.
  std::optional<std::size_t> memoryLimit = std::nullopt;
};

// Starts the program and gives its process id. When it cannot start, the
// Failure has operation "start", the program's path and the error number;
// a redirection that can't be opened gives operation "open" and the file.
Result<pid_t> spawnProcess(const SpawnOptions& options);

// A worker: a function of ours that runs in a forked child, no program.
struct WorkerOptions {
  std::string name = "worker";        // what a failure to start names
  std::vector<int> closeInChild = {};  // our descriptors that the child closes before the work begins
};

// Runs work in a forked child whose exit status is work's return value.
// The child starts as a program started here does: no signal blocked, every
// signal at its default (no handler of ours runs in it), and it is sent
// SIGTERM when the thread that started it ends, however it ends, so that a
// worker never outlives us and may still remove what it left half done. It
// shares our other descriptors. What our standard streams hold is written
// before the fork, and the child's own before it ends. When there is no
// child, the Failure has operation "start", the name and the error number.
// The caller waits for the child (waitForExit, ChildWait).
Result<pid_t> forkWorker(const std::function<int()>& work, const WorkerOptions& options = {});

// Waits for the child to end and gives its exit status: its exit code, or
// 128 + the signal that killed it; -1 when it can't be waited for.
int waitForExit(pid_t pid);

// The exit status for a status that waitpid reported.
int exitStatusOf(int waitStatus);

}  // namespace tolvane
