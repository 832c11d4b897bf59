#include "platform/linux/support/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

extern char** environ;

namespace tolvane {

namespace {

// What the child does with its standard streams before the program runs.
// Files are opened here, in the parent, so that a file that can't be opened
// is reported by its own name; they close again once the child has them.
class ChildStreams {
 public:
  explicit ChildStreams(const std::string& program) : program_(program) { ::posix_spawn_file_actions_init(&actions_); }
  ~ChildStreams() {
    ::posix_spawn_file_actions_destroy(&actions_);
    for (int fd : opened_) ::close(fd);
  }
  ChildStreams(const ChildStreams&) = delete;
  ChildStreams& operator=(const ChildStreams&) = delete;

  Status redirect(int target, const Redirect& r) {
    if (r.to == Redirect::To::Inherited) return Status::done();
    int fd = r.fd;
    if (r.to != Redirect::To::Descriptor) {
      bool null = r.to == Redirect::To::Null;
      std::string path = null ? "/dev/null" : r.path;
      int flags = target == 0 ? O_RDONLY : null ? O_WRONLY : O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW;
      fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
      if (fd < 0) return failure("open", path);
      opened_.push_back(fd);
    }
    // The copy on the standard stream stays open across exec; the original,
    // opened close-on-exec, does not reach the program.
    int rc = ::posix_spawn_file_actions_adddup2(&actions_, fd, target);
    if (rc != 0) return failure("start", program_, rc, "standard stream " + std::to_string(target));
    copies_.push_back({fd, target});
    return Status::done();
  }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  // The same as pairs of our descriptor and the child's stream, for a fork.
  const std::vector<std::pair<int, int>>& copies() const { return copies_; }

 private:
  std::string program_;
  posix_spawn_file_actions_t actions_;
  std::vector<int> opened_;
  std::vector<std::pair<int, int>> copies_;
};

// The child starts with no signal blocked and every signal at its default,
// whatever the starting thread blocks or the process ignores.
class ChildAttributes {
 public:
  explicit ChildAttributes(bool newSession) {
    ::posix_spawnattr_init(&attr_);
    sigset_t none, all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attr_, &none);
    ::posix_spawnattr_setsigdefault(&attr_, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (newSession) flags |= POSIX_SPAWN_SETSID;
    ::posix_spawnattr_setflags(&attr_, flags);
  }
  ~ChildAttributes() { ::posix_spawnattr_destroy(&attr_); }
  ChildAttributes(const ChildAttributes&) = delete;
  ChildAttributes& operator=(const ChildAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

bool isEntryOf(const std::string& entry, const std::string& name) {
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
}

std::vector<std::string> environmentFor(const SpawnOptions& o) {
  std::vector<std::string> entries;
  if (o.environment) entries = *o.environment;
  else
    for (char** e = environ; *e; ++e) entries.emplace_back(*e);
  for (const auto& [name, value] : o.overrides) {
    // Named for the lambda: clang before 16 can't capture a structured binding.
    const std::string& variable = name;
    std::erase_if(entries, [&](const std::string& e) { return isEntryOf(e, variable); });
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// What every forked child does first; only async-signal-safe calls from
// here on. It asks for endSignal when the thread that started it ends, and
// leaves at once when its parent is gone already; then every signal is at
// its default, none blocked, so that no handler of ours runs in the child.
void startAsChild(pid_t parent, int endSignal) {
  ::prctl(PR_SET_PDEATHSIG, endSignal);
  if (::getppid() != parent) ::_exit(127);
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &standard, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Forks with every signal blocked across the fork, so that no handler of
// ours runs in the child before startAsChild; the child runs inChild, which
// never returns. The child's process id, or -1 with errno set.
template <class InChild>
pid_t forkBlocked(int endSignal, const InChild& inChild) {
  const pid_t parent = ::getpid();
  sigset_t all, old;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
  pid_t pid = ::fork();
  if (pid == 0) {
    startAsChild(parent, endSignal);
    inChild();
  }
  int forkError = errno;
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = forkError;
  return pid;
}

// What a forked child does before it becomes the program.
struct ChildPlan {
  const char* program;
  char* const* argv;
  char* const* envp;
  const std::vector<std::pair<int, int>>* copies;
  bool newSession;
  rlim_t memoryLimit;  // RLIM_INFINITY: ours
  int errorPipe;  // write end, close-on-exec: the error number goes back through it
};

// The forked child, after startAsChild: its session and standard streams,
// then the program; a failure's error number goes back to the parent.
[[noreturn]] void becomeProgram(const ChildPlan& plan) {
  int error = 0;
  if (plan.newSession && ::setsid() < 0) error = errno;
  if (!error && plan.memoryLimit != RLIM_INFINITY) {
    const struct rlimit memory = {plan.memoryLimit, plan.memoryLimit}, noCore = {0, 0};
    if (::setrlimit(RLIMIT_AS, &memory) != 0 || ::setrlimit(RLIMIT_CORE, &noCore) != 0) error = errno;
  }
  for (auto [fd, target] : *plan.copies) {
    if (error) break;
    if (fd == target ? ::fcntl(fd, F_SETFD, 0) < 0 : ::dup2(fd, target) < 0) error = errno;
  }
  if (!error) ::execve(plan.program, plan.argv, plan.envp);
  error = error ? error : errno;
  while (::write(plan.errorPipe, &error, sizeof error) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

// A start by fork and exec, for what posix_spawn can't ask for: the child
// is killed when the starting thread ends, its limits are set. The child
// reports a failed exec through a pipe.
Result<pid_t> forkProgram(ChildPlan plan) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return failure("start", plan.program, errno, "no pipe to the child");
  plan.errorPipe = fds[1];
  pid_t pid = forkBlocked(SIGKILL, [&plan] { becomeProgram(plan); });
  int forkError = errno;
  ::close(fds[1]);
  int childError = 0;
  ssize_t n = 0;
  while (pid > 0 && (n = ::read(fds[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
  }
  ::close(fds[0]);
  if (pid < 0) return failure("start", plan.program, forkError);
  if (n == sizeof childError) {
    waitForExit(pid);
    return failure("start", plan.program, childError);
  }
  return pid;
}

}  // namespace

Result<pid_t> spawnProcess(const SpawnOptions& options) {
  if (options.argv.empty() || options.argv[0].empty()) return failure("start", "", ENOENT, "no program given");
  const std::string& program = options.argv[0];
  ChildStreams streams(program);
  const Redirect* redirects[] = {&options.in, &options.out, &options.err};
  for (int target = 0; target < 3; ++target)
    if (Status s = streams.redirect(target, *redirects[target]); !s) return s.failure();
  ChildAttributes attributes(options.newSession);
  std::vector<std::string> args = options.argv, env = environmentFor(options);
  std::vector<char*> argp = pointersTo(args), envp = pointersTo(env);
  if (options.endsWithParent || options.memoryLimit)
    return forkProgram({program.c_str(), argp.data(), envp.data(), &streams.copies(), options.newSession,
                        options.memoryLimit ? static_cast<rlim_t>(*options.memoryLimit) : RLIM_INFINITY, -1});
  pid_t pid = -1;
  // posix_spawn gives the error number back rather than setting errno.
  int rc = ::posix_spawn(&pid, program.c_str(), streams.actions(), attributes.get(), argp.data(), envp.data());
  if (rc != 0) return failure("start", program, rc);
  return pid;
}

Result<pid_t> forkWorker(const std::function<int()>& work, const WorkerOptions& options) {
  // The child tells through the pipe that it has asked to end with this
  // thread: should the thread end right after this returns, the child ends.
  int armed[2];
  if (::pipe2(armed, O_CLOEXEC) != 0) return failure("start", options.name, errno, "no pipe to the child");
  // What our streams hold now is written once, by us, not again by the child.
  std::cout.flush();
  std::cerr.flush();
  pid_t pid = forkBlocked(SIGTERM, [&] {
    ::close(armed[0]);
    while (::write(armed[1], "1", 1) < 0 && errno == EINTR) {
    }
    ::close(armed[1]);
    for (int fd : options.closeInChild) ::close(fd);
    int status = work();
    std::cout.flush();
    std::cerr.flush();
    ::_exit(status);
  });
  int forkError = errno;
  ::close(armed[1]);
  char byte;
  while (pid > 0 && ::read(armed[0], &byte, 1) < 0 && errno == EINTR) {
  }
  ::close(armed[0]);
  if (pid < 0) return failure("start", options.name, forkError, "no child process for it");
  return pid;
}

int exitStatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

int waitForExit(pid_t pid) {
  int raw = 0;
  pid_t r;
  while ((r = ::waitpid(pid, &raw, 0)) < 0 && errno == EINTR) {
  }
  return r == pid ? exitStatusOf(raw) : -1;
}

}  // namespace tolvane
