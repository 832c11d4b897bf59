#pragma once
// The one way a process is started here: posix_spawn (fork and exec for a
// child that ends with its parent), never a shell. The process layer of the
// programs and the program runner of the tests both start their children
// through spawnProcess.
#include <sys/types.h>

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
};

// Starts the program and gives its process id. When it cannot start, the
// Failure has operation "start", the program's path and the error number;
// a redirection that can't be opened gives operation "open" and the file.
Result<pid_t> spawnProcess(const SpawnOptions& options);

// Waits for the child to end and gives its exit status: its exit code, or
// 128 + the signal that killed it; -1 when it can't be waited for.
int waitForExit(pid_t pid);

// The exit status for a status that waitpid reported.
int exitStatusOf(int waitStatus);

}  // namespace tolvane
