#include "platform/linux/support/BoundedRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/support/ChildWait.h"
#include "platform/linux/support/Spawn.h"

namespace tolvane {

namespace {

// Both ends of a pipe, each closed at the latest when it goes.
class Pipe {
 public:
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    close(read);
    close(write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool open() const { return read >= 0 && write >= 0; }
  static void close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  int read = -1, write = -1;
};

// Reads what the pipe holds now (it does not block), keeping at most
// keepBytes in all; the rest is read and dropped, so that the program never
// waits on a full pipe.
void drain(int fd, std::string& kept, std::size_t keepBytes) {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    std::size_t room = keepBytes > kept.size() ? keepBytes - kept.size() : 0;
    kept.append(buffer, std::min(room, static_cast<std::size_t>(n)));
  }
}

// The child's wait status once it has ended; nullopt while it runs.
std::optional<int> ended(pid_t child) {
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(child, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (r == 0) return std::nullopt;
  return r == child ? status : -1;
}

}  // namespace

Result<BoundedOutcome> runBounded(const BoundedRun& run, Clock& clock) {
  const std::string program = run.argv.empty() ? std::string() : run.argv.front();
  if (run.input.size() > kMostRunInput) return failure("start", program, E2BIG, "more input than it takes");
  Pipe in, out, err;
  if (!in.open() || !out.open() || !err.open()) return failure("start", program, errno, "no pipe to it");
  // An empty pipe holds a page at least: this write neither blocks nor
  // fails, and the program reads the input's end after it.
  if (!run.input.empty() && ::write(in.write, run.input.data(), run.input.size()) < 0)
    return failure("start", program, errno, "its input can't be written");
  Pipe::close(in.write);
  auto pid = spawnProcess({.argv = run.argv,
                           .environment = std::vector<std::string>{},
                           .in = Redirect::descriptor(in.read),
                           .out = Redirect::descriptor(out.write),
                           .err = Redirect::descriptor(err.write),
                           .endsWithParent = true,
                           .memoryLimit = run.memoryBytes ? std::optional(run.memoryBytes) : std::nullopt});
  Pipe::close(in.read);
  Pipe::close(out.write);
  Pipe::close(err.write);
  if (!pid) return pid.failure();
  ::fcntl(out.read, F_SETFL, O_NONBLOCK);
  ::fcntl(err.read, F_SETFL, O_NONBLOCK);

  BoundedOutcome outcome;
  const std::int64_t start = clock.nowMs();
  std::optional<int> status;
  for (int nap = 1;; nap = std::min(nap * 2, std::max(run.pollMs, 1))) {
    drain(out.read, outcome.output, run.keepBytes);
    drain(err.read, outcome.errors, run.keepBytes);
    if ((status = ended(*pid))) break;
    if (clock.nowMs() - start >= run.limitMs) {
      outcome.timedOut = true;
      endChild(*pid);
      return outcome;
    }
    clock.sleep(nap);
  }
  drain(out.read, outcome.output, run.keepBytes);
  drain(err.read, outcome.errors, run.keepBytes);
  if (*status >= 0 && WIFEXITED(*status)) outcome.exitStatus = WEXITSTATUS(*status);
  if (*status >= 0 && WIFSIGNALED(*status)) outcome.signal = WTERMSIG(*status);
  return outcome;
}

}  // namespace tolvane
