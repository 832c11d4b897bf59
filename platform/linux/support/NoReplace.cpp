#include "platform/linux/support/NoReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "base/TextCase.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace tolvane {

namespace {

// Whether a name folds to folded. A name of ASCII letters folds to its lower
// case, compared here in place: a folder of many files is looked through
// without making a string for each name.
bool foldsTo(std::string_view name, const std::string& folded) {
  bool ascii = true;
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (!ascii) return foldCase(name) == folded;
  if (name.size() != folded.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != folded[i]) return false;
  }
  return true;
}

}  // namespace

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
  const std::string folded = foldCase(name);
  std::string best;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == ".." || !foldsTo(n, folded)) continue;
    if (!found || n < best) {
      best = n;
      found = true;
    }
  }
  ::closedir(d);
  if (!found) return std::nullopt;
  return best;
}

}  // namespace tolvane
