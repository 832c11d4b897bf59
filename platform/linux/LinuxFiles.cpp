#include "LinuxFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string_view>

#include "base/TextCase.h"
#include "platform/linux/support/BoundedRead.h"
#include "platform/linux/support/CrossMove.h"
#include "platform/linux/support/NoReplace.h"

namespace tolvane {

namespace {

bool lexists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of dir whose name matches name without regard to case; the
// first in sorted order when several do.
std::optional<std::string> findInDir(const std::string& dir, const std::string& name) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  auto match = findNoCaseAt(fd, name);
  ::close(fd);
  return match;
}

}  // namespace

std::optional<std::string> LinuxFiles::resolve(const std::string& path) const {
  if (path.empty()) return std::nullopt;
  if (lexists(path)) return path;
  std::string done = path[0] == '/' ? "/" : "";
  std::size_t pos = path[0] == '/' ? 1 : 0;
  while (pos <= path.size()) {
    auto slash = path.find('/', pos);
    std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    pos = slash == std::string::npos ? path.size() + 1 : slash + 1;
    if (part.empty()) continue;
    std::string exact = done.empty() ? part : joinPath(done, part);
    if (part == "." || part == ".." || lexists(exact)) {
      done = exact;
      continue;
    }
    auto match = findInDir(done, part);
    if (!match) return std::nullopt;
    done = done.empty() ? *match : joinPath(done, *match);
  }
  return done;
}

bool LinuxFiles::isFile(const std::string& path) const {
  auto r = resolve(path);
  struct stat st;
  return r && ::stat(r->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool LinuxFiles::isDirectory(const std::string& path) const {
  auto r = resolve(path);
  struct stat st;
  return r && ::stat(r->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Status LinuxFiles::remove(const std::string& path) const {
  auto r = resolve(path);
  if (!r) return failure("delete", path, ENOENT);
  if (::unlink(r->c_str()) != 0) return failure("delete", *r);
  return Status::done();
}

Status LinuxFiles::rename(const std::string& from, const std::string& to) const {
  auto src = resolve(from);
  auto dir = resolve(dirName(to));
  if (!src) return failure("rename", from, ENOENT);
  if (!dir) return failure("rename to", to, ENOENT);
  std::string target = joinPath(*dir, baseName(to));
  if (auto other = findInDir(*dir, baseName(to))) {
    // Only the file itself may stand there: a change of case.
    struct stat a, b;
    std::string o = joinPath(*dir, *other);
    bool same = ::stat(o.c_str(), &a) == 0 && ::stat(src->c_str(), &b) == 0 && a.st_ino == b.st_ino &&
                a.st_dev == b.st_dev;
    if (!same) return failure("rename to", joinPath(*dir, *other), EEXIST);
    if (::rename(src->c_str(), target.c_str()) != 0) return failure("rename", *src);
    return Status::done();
  }
  // One step that never replaces a file that appears meanwhile, so that no
  // kill leaves the file under both names.
  int error = renameNoReplace(AT_FDCWD, *src, AT_FDCWD, target);
  if (error == 0) return Status::done();
  if (error == EXDEV) return moveAcrossFileSystems(*src, *dir, baseName(to));
  // File systems with neither the one-step rename nor hard links, and
  // folders where the one-step rename is missing.
  if (error != EPERM && error != EOPNOTSUPP && error != EMLINK) return failure("rename to", target, error);
  if (lexists(target)) return failure("rename to", target, EEXIST);
  if (::rename(src->c_str(), target.c_str()) != 0) return failure("rename", *src);
  return Status::done();
}

std::optional<FileStamp> LinuxFiles::stamp(const std::string& path) const {
  auto r = resolve(path);
  struct stat st;
  if (!r || ::stat(r->c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                   static_cast<unsigned long long>(st.st_size),
                   static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

Status LinuxFiles::makeDirectories(const std::string& path) const {
  if (path.empty() || isDirectory(path)) return Status::done();
  std::string parent = dirName(path);
  if (parent != path) {
    if (Status made = makeDirectories(parent); !made) return made;
  }
  if (::mkdir(path.c_str(), 0755) != 0 && !(errno == EEXIST && isDirectory(path))) return failure("create folder", path);
  return Status::done();
}

// Only a regular file is read, and opening it never waits: a FIFO or a
// device planted where a file of the programs' own should be (a record, the
// settings, mimeapps.list) would otherwise hold the program for ever. The
// bound only keeps a file that grows while it is read from growing the
// program without end; every file read whole here is far smaller.
Result<std::string> LinuxFiles::readAll(const std::string& path) const {
  constexpr std::size_t kMostBytes = std::size_t(1) << 30;
  auto r = resolve(path);
  if (!r) return failure("read", path, ENOENT);
  return readRegularFile(*r, kMostBytes);
}

namespace {
bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Closes a descriptor however the operation ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

Status LinuxFiles::copyInto(const std::string& from, const std::string& to) const {
  auto source = resolve(from);
  if (!source) return failure("copy", from, ENOENT);
  Descriptor in{::open(source->c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat st;
  if (in.fd < 0 || ::fstat(in.fd, &st) != 0) return failure("copy", *source);
  if (!S_ISREG(st.st_mode)) return failure("copy", *source, EINVAL, "only a file is copied");
  Descriptor out{::open(to.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC)};
  if (out.fd < 0) return failure("copy to", to);
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure("copy", *source);
    if (n == 0) break;
    if (!writeAll(out.fd, std::string_view(buf, static_cast<std::size_t>(n)))) return failure("copy to", to);
  }
  if (::fsync(out.fd) != 0) return failure("copy to", to);
  int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0) return failure("copy to", to);
  return Status::done();
}

namespace {

// Where a new name goes: its folder as the folders spell it, and a failure
// when the folder is missing or anything matches the name in any case.
Result<std::string> freshTarget(const LinuxFiles& files, const std::string& operation, const std::string& path) {
  auto dir = files.resolve(dirName(path));
  if (!dir) return failure(operation, path, ENOENT);
  if (auto other = findInDir(*dir, baseName(path))) return failure(operation, joinPath(*dir, *other), EEXIST);
  return joinPath(*dir, baseName(path));
}

// An unnamed file in the target's folder (O_TMPFILE), written whole and then
// linked under its name: a crash or a full disk leaves nothing behind, and
// linkat never replaces what stands at the name, a link included. 0 when
// done, else the error; EOPNOTSUPP when the file system can't do it.
int createUnnamedThenLink(const std::string& target, const std::string& bytes, unsigned mode) {
  int fd = ::open(dirName(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return errno == EISDIR || errno == EINVAL ? EOPNOTSUPP : errno;
  int error = writeAll(fd, bytes) ? 0 : errno;
  if (!error && ::fsync(fd) != 0) error = errno;
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (!error && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
    error = errno == ENOENT && !lexists("/proc/self/fd") ? EOPNOTSUPP : errno;
  ::close(fd);
  return error;
}

}  // namespace

Status LinuxFiles::createExclusively(const std::string& path, const std::string& bytes, unsigned mode) const {
  Result<std::string> target = freshTarget(*this, "create", path);
  if (!target) return target.failure();
  int error = createUnnamedThenLink(*target, bytes, mode);
  if (error == 0) return Status::done();
  if (error != EOPNOTSUPP) return failure("create", *target, error);
  // Without unnamed files: the name at once, and gone again when the write fails.
  int fd = ::open(target->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return failure("create", *target);
  error = writeAll(fd, bytes) ? 0 : errno;
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return Status::done();
  ::unlink(target->c_str());
  return failure("create", *target, error);
}

Status LinuxFiles::createFolder(const std::string& path) const {
  Result<std::string> target = freshTarget(*this, "create folder", path);
  if (!target) return target.failure();
  if (::mkdir(target->c_str(), 0755) != 0) return failure("create folder", *target);
  return Status::done();
}

Result<std::vector<std::string>> LinuxFiles::entries(const std::string& folder) const {
  auto dir = resolve(folder);
  if (!dir) return failure("list", folder, ENOENT);
  DIR* d = ::opendir(dir->c_str());
  if (!d) return failure("list", *dir);
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  return names;
}

// Mode 0666 less the umask, as a program that creates the file itself
// would give it; O_EXCL with O_NOFOLLOW never opens what stands there.
Result<std::string> LinuxFiles::createUnique(const std::string& folder, const std::string& prefix,
                                             const std::string& suffix) const {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string path;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    path = joinPath(folder, name + suffix);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return failure("create", path);
  }
  return failure("create", path, EEXIST);
}

Status LinuxFiles::narrowAccess(const std::string& path, const std::string& like) const {
  struct stat source, st;
  if (::stat(like.c_str(), &source) != 0) return failure("read the permissions of", like);
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failure("change the permissions of", path);
  const mode_t others = S_IRWXG | S_IRWXO;
  bool done = ::fstat(fd, &st) == 0 && ::fchmod(fd, (st.st_mode & 07777 & ~others) |
                                                        (st.st_mode & source.st_mode & others)) == 0;
  int error = errno;
  ::close(fd);
  if (!done) return failure("change the permissions of", path, error);
  return Status::done();
}

Status LinuxFiles::replace(const std::string& from, const std::string& to) const {
  if (::rename(from.c_str(), to.c_str()) != 0) return failure("rename to", to);
  return Status::done();
}

// A note is at most a few kilobytes; a larger one is not ours.
std::optional<std::string> LinuxFiles::tag(const std::string& path, const std::string& name) const {
  char value[4096];
  // A link is not followed (anyone could have planted it), except this
  // process's own descriptor as /proc names it: that leads to the file
  // this process has open, such as a job it writes and has not yet named.
  const bool ownDescriptor = path.rfind("/proc/self/fd/", 0) == 0;
  ssize_t n = ownDescriptor ? ::getxattr(path.c_str(), name.c_str(), value, sizeof value)
                            : ::lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
  if (n < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(n));
}

}  // namespace tolvane
