/*
 * Moves a regular file to another file system by copying it into an unnamed file in the target
 * folder, giving that copy its name, and only then removing the source. The source is opened
 * without following a link and checked to be a regular file before anything is written. A name
 * already in the folder in any letter case stops the move with EEXIST. Descriptor closes both
 * opened descriptors on every return path.
 */
#include "platform/linux/support/CrossMove.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/Paths.h"
#include "platform/linux/support/NoReplace.h"
#include "platform/linux/support/UnnamedFile.h"

namespace tolvane {

namespace {

// Closes a descriptor when the move ends, however it ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads in 64 KiB chunks and retries a read cut short by a signal; at end of input it syncs the
// copy, so the copy is on the disk before linkAs gives it a name. A failed write is returned as it
// came.
Status copyAll(int in, UnnamedFile& out, const std::string& from) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure("read", from);
    if (n == 0) return out.sync();
    if (Status written = out.write(std::string_view(buf, static_cast<std::size_t>(n))); !written) return written;
  }
}

}  // namespace

Status moveAcrossFileSystems(const std::string& from, const std::string& dir, const std::string& name) {
  const std::string target = joinPath(dir, name);
  Descriptor in{::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
  if (in.fd < 0) return failure("rename", from);
  struct stat st;
  if (::fstat(in.fd, &st) != 0) return failure("rename", from);
  if (!S_ISREG(st.st_mode)) return failure("rename to", target, EXDEV, "only files are moved to another file system");
  Descriptor folder{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd < 0) return failure("rename to", target);
  // The failure names the file found in the folder under its own spelling, not the requested one.
  if (auto other = findNoCaseAt(folder.fd, name)) return failure("rename to", joinPath(dir, *other), EEXIST);
  // Only the permission bits of the source are passed on; setuid, setgid and sticky bits are
  // dropped.
  auto copy = UnnamedFile::create(folder.fd, dir, ".tolvane-move-", st.st_mode & 0777);
  if (!copy) return copy.failure();
  if (Status copied = copyAll(in.fd, **copy, from); !copied) return copied;
  if (Status named = (*copy)->linkAs(name); !named) return named;
  if (::unlink(from.c_str()) != 0) {
    // errno is kept before unlinkat can overwrite it, so the failure reports why the source could
    // not be deleted.
    int error = errno;
    ::unlinkat(folder.fd, name.c_str(), 0);  // the copy made here; the job stays where it was
    return failure("delete", from, error);
  }
  return Status::done();
}

}  // namespace tolvane
