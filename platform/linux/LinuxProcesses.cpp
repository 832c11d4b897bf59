#include "LinuxProcesses.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "base/CommandLine.h"
#include "LinuxFiles.h"

extern char** environ;

namespace tolvane {

namespace {

bool isExecutableFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

int statusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// posix_spawn with the given arguments; -1 when it could not start.
pid_t spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions,
            const posix_spawnattr_t* attr) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (::posix_spawn(&pid, args[0], actions, attr, args.data(), environ) != 0) return -1;
  return pid;
}

}  // namespace

std::optional<std::string> findProgram(const std::string& name, const std::string& pathVariable) {
  if (name.empty()) return std::nullopt;
  LinuxFiles files;
  if (name.find('/') != std::string::npos) {
    auto r = files.resolve(name);
    if (r && isExecutableFile(*r)) return r;
    return std::nullopt;
  }
  std::size_t start = 0;
  while (start <= pathVariable.size()) {
    auto colon = pathVariable.find(':', start);
    std::string dir = pathVariable.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    start = colon == std::string::npos ? pathVariable.size() + 1 : colon + 1;
    if (dir.empty()) continue;
    auto r = files.resolve(joinPath(dir, name));
    if (r && isExecutableFile(*r)) return r;
  }
  return std::nullopt;
}

LinuxProcesses::LinuxProcesses(std::string pathVariable) : path_(std::move(pathVariable)) {}

std::optional<TaskId> LinuxProcesses::start(const std::string& commandLine, WindowStyle) {
  reapDetached();
  auto split = splitProgram(commandLine, [&](const std::string& c) { return findProgram(c, path_).has_value(); });
  auto program = findProgram(split.program, path_);
  if (!program) return std::nullopt;
  std::vector<std::string> argv{*program};
  for (auto& a : splitArguments(split.rest)) argv.push_back(std::move(a));
  pid_t pid = spawn(argv, nullptr, nullptr);
  if (pid < 0) return std::nullopt;
  tasks_[pid] = std::nullopt;
  return pid;
}

bool LinuxProcesses::isRunning(TaskId task) {
  auto it = tasks_.find(task);
  if (it == tasks_.end()) return false;
  if (it->second) return false;
  int raw = 0;
  pid_t r = ::waitpid(static_cast<pid_t>(task), &raw, WNOHANG);
  if (r == 0) return true;
  it->second = r == task ? statusOf(raw) : -1;
  return false;
}

std::optional<int> LinuxProcesses::exitStatus(TaskId task) {
  if (isRunning(task)) return std::nullopt;
  auto it = tasks_.find(task);
  if (it == tasks_.end()) return std::nullopt;
  return it->second;
}

bool LinuxProcesses::startDetached(const std::vector<std::string>& argv) {
  reapDetached();
  if (argv.empty()) return false;
  auto program = findProgram(argv[0], path_);
  if (!program) return false;
  std::vector<std::string> args = argv;
  args[0] = *program;
  posix_spawnattr_t attr;
  ::posix_spawnattr_init(&attr);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = spawn(args, nullptr, &attr);
  ::posix_spawnattr_destroy(&attr);
  if (pid < 0) return false;
  detached_.push_back(pid);
  return true;
}

void LinuxProcesses::reapDetached() {
  std::erase_if(detached_, [](long pid) { return ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG) != 0; });
}

RunResult LinuxProcesses::run(const std::vector<std::string>& argv) {
  RunResult result;
  if (argv.empty()) return result;
  auto program = findProgram(argv[0], path_);
  if (!program) return result;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::vector<std::string> args = argv;
  args[0] = *program;
  pid_t pid = spawn(args, &actions, nullptr);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (pid >= 0) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) != 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      result.output.append(buf, static_cast<std::size_t>(n));
    }
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    result.started = true;
    result.exitStatus = statusOf(raw);
  }
  ::close(fds[0]);
  return result;
}

}  // namespace tolvane
