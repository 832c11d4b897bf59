/*
 * Both public readers share readBounded. It opens without blocking, then checks through fstat on
 * the opened descriptor that the file is regular and, for root's files, that root owns it and
 * neither group nor others may write it. It refuses a stated size above the bound, then reads at
 * most one byte past the bound. Descriptor closes the file on every return path.
 */
#include "platform/linux/support/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tolvane {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

namespace {

Result<std::string> readBounded(const std::string& path, std::size_t maxBytes, bool rootsAlone) {
  // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (rootsAlone ? O_NOFOLLOW : 0)));
  if (fd.get() < 0) return failure("read", path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return failure("read", path);
  // The checks go through the open descriptor, so the file examined is the one that is read, even
  // when something else is put at the path meanwhile.
  if (!S_ISREG(st.st_mode)) return failure("read", path, 0, "not a regular file (a FIFO, device, socket or folder)");
  if (rootsAlone && (st.st_uid != 0 || (st.st_mode & 022) != 0))
    return failure("read", path, EPERM, "not root's alone (another owner, or writable by others)");
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<std::size_t>(st.st_size) > maxBytes) return failure("read", path, EFBIG, tooLarge);
  std::string data;
  // The reserve uses the stated size, which is already known to be at most maxBytes.
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  // One byte past the bound tells a file that grew past it.
  while (data.size() <= maxBytes) {
    // With maxBytes 10 and 8 bytes held, this asks for 3, so an eleventh byte ends the loop in the
    // EFBIG failure rather than in a longer result.
    std::size_t want = std::min(sizeof buf, maxBytes + 1 - data.size());
    ssize_t n = ::read(fd.get(), buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure("read", path);
    if (n == 0) return data;
    data.append(buf, static_cast<std::size_t>(n));
  }
  return failure("read", path, EFBIG, tooLarge);
}

}  // namespace

Result<std::string> readRegularFile(const std::string& path, std::size_t maxBytes) {
  return readBounded(path, maxBytes, false);
}

Result<std::string> readRootsFile(const std::string& path, std::size_t maxBytes) {
  return readBounded(path, maxBytes, true);
}

}  // namespace tolvane
