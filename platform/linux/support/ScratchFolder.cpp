/*
 * Makes a private temporary folder held by a flock, and sweeps up such folders that nobody holds.
 * The destructor removes the folder while still holding its lock, and removeLeftovers treats any
 * matching folder it can lock as abandoned.
 */
#include "ScratchFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

namespace tolvane {

namespace {

// A folder opened without following a link, for its lock.
int openFolder(int dir, const char* name) {
  return ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void removeAll(const std::string& path) {
  std::error_code ignored;  // a folder that can't go is left: nothing else depends on it
  std::filesystem::remove_all(path, ignored);
}

}  // namespace

Result<std::unique_ptr<ScratchFolder>> ScratchFolder::create(const std::string& parent, const std::string& prefix) {
  // mkdtemp replaces the six X's in place, so the name needs a writable, NUL-ended buffer.
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) return failure("make folder", pattern);
  int lock = openFolder(AT_FDCWD, name.data());
  if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close and rmdir, which may change errno.
    int error = errno;
    if (lock >= 0) ::close(lock);
    ::rmdir(name.data());
    return failure("lock folder", name.data(), error);
  }
  return std::unique_ptr<ScratchFolder>(new ScratchFolder(name.data(), lock));
}

ScratchFolder::~ScratchFolder() {
  // Removed before the lock is dropped, so a sweep running meanwhile cannot take hold of it
  // halfway.
  removeAll(path_);
  ::close(lock_);
}

void ScratchFolder::removeLeftovers(const std::string& parent, const std::string& prefix, int minAgeSeconds) {
  DIR* d = ::opendir(parent.c_str());
  if (!d) return;
  const std::time_t now = std::time(nullptr);
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!name.starts_with(prefix)) continue;
    int fd = openFolder(::dirfd(d), name.c_str());
    if (fd < 0) continue;
    struct stat st;
    // A flock that succeeds means no live holder; the age check spares a folder caught between
    // mkdtemp and the flock in create.
    bool leftover = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && now - st.st_ctime >= minAgeSeconds &&
                    ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (leftover) removeAll(parent + "/" + name);
    ::close(fd);
  }
  ::closedir(d);
}

}  // namespace tolvane
