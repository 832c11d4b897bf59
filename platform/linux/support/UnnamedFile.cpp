/*
 * Creates a file that has no usable name until it is complete. create prefers O_TMPFILE, when
 * allowed and /proc is visible, else a random hidden name registered with ExitCleanup through a
 * slot. write, sync and setAttribute work on the descriptor; linkAs or replaceAs give the final
 * name once, after which the slot is released. The destructor closes the file, removes a hidden
 * name that was never turned into the final one, and releases the slot.
 */
#include "platform/linux/support/UnnamedFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "base/Paths.h"
#include "platform/linux/support/ExitCleanup.h"
#include "platform/linux/support/NoReplace.h"

namespace tolvane {

namespace {

// Sixteen hex digits that nobody can guess.
std::string randomSuffix() {
  unsigned char bytes[8];
  // A short or failed read falls back to random_device, one call per byte.
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    std::random_device random;
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
  }
  char text[17];
  // Each call writes two digits and a NUL; the last NUL lands at text[16].
  for (int i = 0; i < 8; ++i) std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
  return text;
}

// Linking an unnamed file needs its name in /proc (AT_EMPTY_PATH needs a
// privilege that a user lacks).
bool procFdsVisible() { return ::access("/proc/self/fd", X_OK) == 0; }

}  // namespace

Result<std::unique_ptr<UnnamedFile>> UnnamedFile::create(int dirFd, std::string folder, std::string prefix,
                                                         unsigned mode, bool allowUnnamed) {
  // /proc is checked first: without it an unnamed file could never be linked later.
  if (allowUnnamed && procFdsVisible()) {
    int fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    // An empty hidden name and slot -1 mark the unnamed case for the other methods.
    if (fd >= 0) return std::unique_ptr<UnnamedFile>(new UnnamedFile(dirFd, fd, std::move(folder), "", -1));
    // Only a file system without unnamed files falls back; any other
    // failure (no room, no right) is the answer.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return failure("create a file in", folder);
  }
  // Only EEXIST retries, each time with a fresh suffix, at most eight times.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string hidden = prefix + randomSuffix();
    int slot = -1;
    // O_EXCL with O_NOFOLLOW never opens an existing file or a link; slot keeps the cleanup entry.
    int fd = createRemovedAtExit(dirFd, hidden, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode, slot);
    if (fd >= 0) return std::unique_ptr<UnnamedFile>(new UnnamedFile(dirFd, fd, std::move(folder), hidden, slot));
    if (errno != EEXIST) return failure("create", joinPath(folder, hidden));
  }
  return failure("create a file in", folder, EEXIST);
}

UnnamedFile::~UnnamedFile() {
  ::close(fd_);
  if (!hidden_.empty() && !named_) ::unlinkat(dirFd_, hidden_.c_str(), 0);
  forget(slot_);
}

Status UnnamedFile::write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A short write continues from done; EINTR retries the same write.
    if (n < 0) return failure("write", joinPath(folder_, hidden_.empty() ? "(unnamed file)" : hidden_));
    done += static_cast<std::size_t>(n);
  }
  return Status::done();
}

Status UnnamedFile::sync() {
  if (::fsync(fd_) != 0) return failure("write", joinPath(folder_, hidden_.empty() ? "(unnamed file)" : hidden_));
  return Status::done();
}

Status UnnamedFile::linkAs(const std::string& name) {
  if (named_) return failure("name", joinPath(folder_, name), EEXIST, "the file has its name already");
  int error = 0;
  if (hidden_.empty()) {
    std::string self = "/proc/self/fd/" + std::to_string(fd_);
    // AT_SYMLINK_FOLLOW links the file behind the descriptor, not the /proc link itself; an
    // existing name fails with EEXIST.
    if (::linkat(AT_FDCWD, self.c_str(), dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) != 0) error = errno;
  } else {
    // renameNoReplace gives the error number back itself, 0 on success.
    error = renameNoReplace(dirFd_, hidden_, dirFd_, name);
  }
  if (error) return failure("name", joinPath(folder_, name), error);
  named_ = true;
  name_ = name;
  // Only a hidden name had a cleanup slot; the name now belongs to a finished file that exit must
  // not remove.
  if (!hidden_.empty()) forget(slot_);
  slot_ = -1;
  return Status::done();
}

Status UnnamedFile::replaceAs(const std::string& name) {
  if (named_) return failure("name", joinPath(folder_, name), EEXIST, "the file has its name already");
  if (hidden_.empty()) {
    // rename needs a name to move from: a hidden one, taken only for the
    // moment between the link and the rename.
    std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; hidden_.empty() && attempt < 8; ++attempt) {
      // For "a.pdf" the hidden name is ".a.pdf." followed by sixteen hex digits.
      std::string hidden = "." + name + "." + randomSuffix();
      if (::linkat(AT_FDCWD, self.c_str(), dirFd_, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) hidden_ = hidden;
      else if (errno != EEXIST) return failure("name", joinPath(folder_, name));
    }
    if (hidden_.empty()) return failure("name", joinPath(folder_, name), EEXIST);
  }
  // renameat replaces whatever file or link stands at name in one step.
  if (::renameat(dirFd_, hidden_.c_str(), dirFd_, name.c_str()) != 0)
    return failure("name", joinPath(folder_, name));  // the destructor takes the hidden name away
  named_ = true;
  name_ = name;
  forget(slot_);
  slot_ = -1;
  return Status::done();
}

std::string UnnamedFile::readablePath() const {
  // The /proc path is tried first; it opens the file whether it is unnamed, hidden or named.
  if (procFdsVisible()) return "/proc/self/fd/" + std::to_string(fd_);
  return named_ ? joinPath(folder_, name_) : joinPath(folder_, hidden_);
}

Status UnnamedFile::setAttribute(const std::string& name, const std::string& value) {
  if (::fsetxattr(fd_, name.c_str(), value.data(), value.size(), 0) != 0) return failure("tag", folder_);
  return Status::done();
}

}  // namespace tolvane
