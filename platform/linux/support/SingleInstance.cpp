/*
 * Holds an exclusive flock on a lock file for the object's life; closing the descriptor lets it
 * go.
 */
#include "platform/linux/support/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane {

Result<std::unique_ptr<SingleInstanceLock>> SingleInstanceLock::acquire(const std::string& lockFile) {
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return failure("open", lockFile);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    // Held elsewhere gives an empty pointer, not a failure: another instance runs.
    if (error == EWOULDBLOCK) return std::unique_ptr<SingleInstanceLock>();
    return failure("lock", lockFile, error);
  }
  return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(fd));
}

SingleInstanceLock::~SingleInstanceLock() { ::close(fd_); }

}  // namespace tolvane
