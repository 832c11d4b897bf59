#include "platform/linux/support/NoReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "base/TextCase.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace tolvane {

int renameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to) {
  // Through syscall: older C libraries have no wrapper for it.
  if (::syscall(SYS_renameat2, fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) != 0) return errno;
  if (::unlinkat(fromDir, from.c_str(), 0) != 0) {
    int error = errno;
    ::unlinkat(toDir, to.c_str(), 0);  // the new name of the file just linked: the job keeps its old one
    return error;
  }
  return 0;
}

std::optional<std::string> findNoCaseAt(int dirFd, const std::string& name) {
  int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return std::nullopt;
  }
  std::string folded = foldCase(name), best;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (foldCase(n) == folded && (!found || n < best)) {
      best = n;
      found = true;
    }
  }
  ::closedir(d);
  if (!found) return std::nullopt;
  return best;
}

}  // namespace tolvane
