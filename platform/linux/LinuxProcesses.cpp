#include "LinuxProcesses.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "LinuxFiles.h"
#include "platform/linux/support/ChildWait.h"
#include "platform/linux/support/Spawn.h"

namespace tolvane {

namespace {

bool isExecutableFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// The files a program name can mean, in the order they are tried: a path
// itself, or the name in each of the PATH's folders.
std::vector<std::string> candidates(const std::string& name, const std::string& pathVariable) {
  std::vector<std::string> out;
  if (name.empty()) return out;
  LinuxFiles files;
  auto add = [&](const std::string& path) {
    if (auto r = files.resolve(path)) out.push_back(*r);
  };
  if (name.find('/') != std::string::npos) {
    add(name);
    return out;
  }
  std::size_t start = 0;
  while (start <= pathVariable.size()) {
    auto colon = pathVariable.find(':', start);
    std::string dir = pathVariable.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    start = colon == std::string::npos ? pathVariable.size() + 1 : colon + 1;
    if (!dir.empty()) add(joinPath(dir, name));
  }
  return out;
}

using Deadline = std::chrono::steady_clock::time_point;

int msUntil(Deadline deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<long long>(left.count(), 0));
}

// Reads a pipe to its end; false when the deadline came first.
bool readOutput(int fd, std::optional<Deadline> deadline, std::string& output) {
  char buf[4096];
  for (;;) {
    if (deadline) {
      pollfd p{fd, POLLIN, 0};
      int ready = ::poll(&p, 1, msUntil(*deadline));
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return false;
    }
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return true;
    output.append(buf, static_cast<std::size_t>(n));
  }
}

const std::string kTempPrefix = "tolvane-tmp-";

// A temp folder of a program's own, and its place in the environment. It is
// made in our TMPDIR where that is a folder of the user's own, else in /tmp,
// and only in a folder that others can't write into without the sticky bit:
// there they could move the new folder away and put one of theirs in its
// place. Those left there by a process of ours that was killed go first.
Result<std::unique_ptr<ScratchFolder>> newTempFolder(SpawnOptions& options) {
  LinuxFiles files;
  const char* ours = std::getenv("TMPDIR");
  const bool oursUsable = ours && *ours == '/' && files.isDirectory(ours) && files.checkOwnFolder(ours);
  const std::string parent = oursUsable ? ours : "/tmp";
  if (Status own = files.checkOwnFolder(parent); !own) return own.failure();
  ScratchFolder::removeLeftovers(parent, kTempPrefix);
  auto folder = ScratchFolder::create(parent, kTempPrefix);
  if (!folder) return folder.failure();
  for (const char* name : {"TMPDIR", "TEMP", "TMP"}) options.overrides[name] = (*folder)->path();
  return folder;
}

}  // namespace

std::optional<std::string> findProgram(const std::string& name, const std::string& pathVariable) {
  for (const auto& c : candidates(name, pathVariable))
    if (isExecutableFile(c)) return c;
  return std::nullopt;
}

Result<std::string> locateProgram(const std::string& name, const std::string& pathVariable) {
  auto found = candidates(name, pathVariable);
  for (const auto& c : found)
    if (isExecutableFile(c)) return c;
  return failure("start", name, found.empty() ? ENOENT : EACCES);
}

LinuxProcesses::LinuxProcesses(std::string pathVariable) : path_(std::move(pathVariable)) {}

Result<std::vector<std::string>> LinuxProcesses::located(std::vector<std::string> argv) const {
  if (argv.empty()) return failure("start", "", ENOENT, "no program given");
  auto program = locateProgram(argv[0], path_);
  if (!program) return program.failure();
  argv[0] = *program;
  return argv;
}

Result<TaskId> LinuxProcesses::start(const std::vector<std::string>& argv, WindowStyle, Lifetime lifetime,
                                     TempFolder temp) {
  auto args = located(argv);
  if (!args) return args.failure();
  SpawnOptions options{.argv = *args, .endsWithParent = lifetime == Lifetime::EndsWithUs};
  std::unique_ptr<ScratchFolder> own;
  if (temp == TempFolder::OfItsOwn) {
    auto made = newTempFolder(options);
    if (!made) return made.failure();
    own = std::move(*made);
  }
  auto pid = spawnProcess(options);
  if (!pid) return pid.failure();
  children_.add(*pid);
  if (own) ownTemp_[*pid] = std::move(own);
  return TaskId{*pid};
}

bool LinuxProcesses::forgetTempOnEnd(TaskId task, bool ended) {
  if (ended) ownTemp_.erase(task);
  return ended;
}

bool LinuxProcesses::isRunning(TaskId task) {
  return !forgetTempOnEnd(task, !children_.isRunning(static_cast<pid_t>(task)));
}

bool LinuxProcesses::waitFor(TaskId task, int maxMs) {
  return forgetTempOnEnd(task, children_.waitFor(static_cast<pid_t>(task), maxMs));
}

// SIGTERM first, so that the program may clean up; SIGKILL when it is still
// there after the bound.
void LinuxProcesses::stop(TaskId task) {
  children_.stop(static_cast<pid_t>(task));
  forgetTempOnEnd(task, true);
}

std::optional<int> LinuxProcesses::exitStatus(TaskId task) {
  auto status = children_.exitStatus(static_cast<pid_t>(task));
  forgetTempOnEnd(task, status.has_value());
  return status;
}

Status LinuxProcesses::startDetached(const std::vector<std::string>& argv) {
  auto args = located(argv);
  if (!args) return args.failure();
  // A program that outlives us holds none of our standard streams, so that
  // a pipe reading what we print (our messages included) ends when we do,
  // and its own lines never turn up later in our terminal.
  auto pid = spawnProcess({.argv = *args,
                           .overrides = detachedChanges_,
                           .in = Redirect::null(),
                           .out = Redirect::null(),
                           .err = Redirect::null(),
                           .newSession = true});
  if (!pid) return pid.failure();
  children_.addDetached(*pid);
  return Status::done();
}

RunResult LinuxProcesses::run(const std::vector<std::string>& argv, int limitMs, TempFolder temp) {
  RunResult result;
  auto args = located(argv);
  if (!args) {
    result.failure = args.failure();
    return result;
  }
  // The caller waits for it, so it may end with its caller too.
  SpawnOptions options{.argv = *args, .endsWithParent = true};
  std::unique_ptr<ScratchFolder> own;  // goes when the run is over
  if (temp == TempFolder::OfItsOwn) {
    auto made = newTempFolder(options);
    if (!made) {
      result.failure = made.failure();
      return result;
    }
    own = std::move(*made);
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    result.failure = failure("start", (*args)[0], errno, "no pipe for its output");
    return result;
  }
  options.out = Redirect::descriptor(fds[1]);
  auto pid = spawnProcess(options);
  ::close(fds[1]);
  if (pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(limitMs, 0));
    result.started = true;
    result.timedOut = !readOutput(fds[0], limitMs < 0 ? std::nullopt : std::optional(deadline), result.output) ||
                      (limitMs >= 0 && !childEndsWithin(*pid, msUntil(deadline)));
    result.exitStatus = result.timedOut ? endChild(*pid) : waitForExit(*pid);
  } else {
    result.failure = pid.failure();
  }
  ::close(fds[0]);
  return result;
}

}  // namespace tolvane
