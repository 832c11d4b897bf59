/*
 * Holds an exclusive flock on an open lock file for the lock object's life, and picks a writable
 * runtime folder.
 */
#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvane {

std::unique_ptr<SingleInstanceLock> SingleInstanceLock::acquire(const std::string& lockFile) {
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(fd));
}

SingleInstanceLock::~SingleInstanceLock() { ::close(fd_); }

std::string runtimeDir(const std::string& xdgRuntimeDir) {
  // The fallback is a per-uid folder under /tmp; one that exists is kept, as a failing mkdir is
  // ignored.
  if (!xdgRuntimeDir.empty() && ::access(xdgRuntimeDir.c_str(), W_OK) == 0) return xdgRuntimeDir;
  std::string dir = "/tmp/tolvane-" + std::to_string(::getuid());
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

}  // namespace tolvane
