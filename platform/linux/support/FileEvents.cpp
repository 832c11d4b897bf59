#include "platform/linux/support/FileEvents.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane {

Result<std::unique_ptr<FileEvents>> FileEvents::watch(int fd, unsigned mask) {
  int in = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (in < 0) return failure("inotify_init1", "", errno);
  // The descriptor's own entry in /proc names the file it holds open, even
  // after a rename, and never a link planted at its old name.
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::inotify_add_watch(in, self.c_str(), mask) < 0) {
    int error = errno;
    ::close(in);
    return failure("inotify_add_watch", self, error);
  }
  return std::unique_ptr<FileEvents>(new FileEvents(in));
}

FileEvents::~FileEvents() { ::close(fd_); }

bool FileEvents::wait(int maxMs) {
  struct pollfd p {
    fd_, POLLIN, 0
  };
  int ready = ::poll(&p, 1, maxMs < 0 ? 0 : maxMs);
  if (ready <= 0) return false;
  alignas(struct inotify_event) char buf[4096];
  while (::read(fd_, buf, sizeof buf) > 0) {
  }
  return true;
}

}  // namespace tolvane
