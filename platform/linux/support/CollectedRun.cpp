#include "CollectedRun.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane {

namespace {

constexpr int kPassedOn[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t program = 0;   // whom an end signal is passed on to
volatile sig_atomic_t endAsked = 0;  // one came before there was a program

void passOn(int) {
  endAsked = 1;
  if (program > 0) ::kill(static_cast<pid_t>(program), SIGTERM);
}

// The end signals passed on for as long as it lives.
class PassingOn {
 public:
  PassingOn() {
    endAsked = 0;
    struct sigaction action = {};
    action.sa_handler = passOn;
    ::sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kPassedOn); ++i) ::sigaction(kPassedOn[i], &action, &former_[i]);
  }
  ~PassingOn() {
    program = 0;
    for (std::size_t i = 0; i < std::size(kPassedOn); ++i) ::sigaction(kPassedOn[i], &former_[i], nullptr);
  }
  // From now on to this program; one asked for already is passed at once.
  void to(pid_t pid) {
    program = pid;
    if (endAsked) ::kill(pid, SIGTERM);
  }

 private:
  struct sigaction former_[std::size(kPassedOn)] = {};
};

}  // namespace

Result<int> runCollected(SpawnOptions options, std::string& output, std::size_t keepBytes) {
  int fds[2];
  const std::string program = options.argv.empty() ? std::string() : options.argv.front();
  if (::pipe2(fds, O_CLOEXEC) != 0) return failure("start", program, errno, "no pipe for its output");
  options.out = options.err = Redirect::descriptor(fds[1]);
  options.endsWithParent = true;
  PassingOn passing;
  auto pid = spawnProcess(options);
  ::close(fds[1]);
  if (!pid) {
    ::close(fds[0]);
    return pid.failure();
  }
  passing.to(*pid);
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::size_t room = keepBytes > output.size() ? keepBytes - output.size() : 0;
    output.append(buffer, std::min(room, static_cast<std::size_t>(n)));
  }
  ::close(fds[0]);
  return waitForExit(*pid);
}

}  // namespace tolvane
