#include "CollectedRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane {

Result<int> runCollected(SpawnOptions options, std::string& output, std::size_t keepBytes) {
  int fds[2];
  const std::string program = options.argv.empty() ? std::string() : options.argv.front();
  if (::pipe2(fds, O_CLOEXEC) != 0) return failure("start", program, errno, "no pipe for its output");
  options.out = options.err = Redirect::descriptor(fds[1]);
  options.endsWithParent = true;
  auto pid = spawnProcess(options);
  ::close(fds[1]);
  if (!pid) {
    ::close(fds[0]);
    return pid.failure();
  }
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
