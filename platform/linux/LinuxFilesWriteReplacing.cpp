// Whole files written under a hidden name (or none) in their folder and
// moved over what stands at their name only once every byte was written and
// is on the disk: a failed write (a full disk, a file size limit) leaves the
// old file as it was, and says so.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "LinuxFiles.h"
#include "platform/linux/support/UnnamedFile.h"

namespace tolvane {

namespace {

constexpr int kLinkLimit = 40;  // as the kernel's own bound on links in a path

// The file in its folder: written whole, synced, then renamed over the name.
Status writeWhole(const std::string& target, const std::string& bytes, unsigned mode) {
  const std::string folder = dirName(target), name = baseName(target);
  int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return failure("write", target);
  Status done = [&]() -> Status {
    auto file = UnnamedFile::create(dirFd, folder, "." + name + ".", mode);
    if (!file) return file.failure();
    if (Status s = (*file)->write(bytes); !s) return s;
    if (Status s = (*file)->sync(); !s) return s;
    return (*file)->replaceAs(name);
  }();
  ::close(dirFd);
  return done;
}

// Where a chain of symbolic links at path ends: the file they name (which
// may be missing). ELOOP past the kernel's bound.
Result<std::string> linkTarget(std::string path) {
  for (int hops = 0; hops <= kLinkLimit; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n < 0) return failure("read the link", path);
    to.resize(static_cast<std::size_t>(n));
    path = !to.empty() && to[0] == '/' ? to : joinPath(dirName(path), to);
  }
  return failure("write", path, ELOOP);
}

}  // namespace

// Files that belong to the program: a symbolic link planted at the name is
// replaced, and the file it points at is never touched.
Status LinuxFiles::writeReplacing(const std::string& path, const std::string& bytes, unsigned mode) const {
  return writeWhole(resolve(path).value_or(path), bytes, mode);
}

// The user's own files: a symbolic link at the name stays, and the file it
// names is the one replaced. An existing file keeps its mode.
Status LinuxFiles::writeAtomically(const std::string& path, const std::string& bytes, unsigned mode) const {
  Result<std::string> target = linkTarget(resolve(path).value_or(path));
  if (!target) return target.failure();
  struct stat st;
  if (::stat(target->c_str(), &st) == 0) mode = st.st_mode & 07777;
  return writeWhole(*target, bytes, mode);
}

// Replaced as a whole too, so that a failed write never leaves the file
// emptied.
Status LinuxFiles::writeText(const std::string& path, const std::string& bytes) const {
  return writeAtomically(path, bytes, 0644);
}

}  // namespace tolvane
