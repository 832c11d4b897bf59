#include "Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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
    return Status::done();
  }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  std::string program_;
  posix_spawn_file_actions_t actions_;
  std::vector<int> opened_;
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
    std::erase_if(entries, [&](const std::string& e) { return isEntryOf(e, name); });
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
  pid_t pid = -1;
  // posix_spawn gives the error number back rather than setting errno.
  int rc = ::posix_spawn(&pid, program.c_str(), streams.actions(), attributes.get(), argp.data(), envp.data());
  if (rc != 0) return failure("start", program, rc);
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
