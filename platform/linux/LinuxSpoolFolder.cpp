#include "LinuxSpoolFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "base/Paths.h"
#include "platform/linux/support/LockWait.h"
#include "platform/linux/support/NoReplace.h"
#include "platform/linux/support/UnnamedFile.h"

namespace tolvane {

namespace {

constexpr int kCounterWaitMs = 2000, kCounterStepMs = 10;
// How many held places past the counter a ticket passes over: a port that
// must not wait gives up after a few.
constexpr int kSkips = 100000, kQuickSkips = 64;
constexpr off_t kCounterByte = 0, kFirstTicketByte = 1;
constexpr std::uint64_t kMaxTicket = std::uint64_t(1) << 48;  // a counter beyond it is garbage

bool busy(int error) { return error == EAGAIN || error == EACCES; }

std::uint64_t readCounter(int fd) {
  unsigned char b[8] = {};
  if (::pread(fd, b, sizeof b, 0) != static_cast<ssize_t>(sizeof b)) return 0;
  std::uint64_t n = 0;
  for (int i = 7; i >= 0; --i) n = n << 8 | b[i];
  return n < kMaxTicket ? n : 0;
}

bool writeCounter(int fd, std::uint64_t n) {
  unsigned char b[8];
  for (auto& x : b) {
    x = static_cast<unsigned char>(n & 0xFF);
    n >>= 8;
  }
  return ::pwrite(fd, b, sizeof b, 0) == static_cast<ssize_t>(sizeof b);
}

class Ticket : public QueueTicket {
 public:
  Ticket(int fd, std::uint64_t number, Clock& clock, bool watch)
      : fd_(fd), number_(number), clock_(clock), watch_(watch) {}
  ~Ticket() override {
    // Letting the byte go wakes the job behind, which waits for it.
    lockByte(fd_, byteOf(number_), F_UNLCK);
    ::close(fd_);
  }
  // Watching, the wait sleeps in the kernel on the place of the nearest job
  // before this one that still holds it, and ends the moment that job lets
  // it go: each job that gets its name wakes the one behind it alone.
  void awaitTurn(int maxMs) override {
    if (!watch_) return clock_.sleep(maxMs);
    auto held = nearestHeldBefore();
    if (held < 0) return;  // first in line now
    if (awaitByteFree(fd_, held, maxMs) == ByteWait::CantWait) clock_.sleep(maxMs);
  }
  // Where the system can't tell, the job goes rather than wait for ever.
  bool isFirst() const override { return number_ == 0 || !anyHeldBefore(); }

 private:
  static off_t byteOf(std::uint64_t number) { return kFirstTicketByte + static_cast<off_t>(number); }
  // The byte of the nearest earlier job that still holds its place; -1 when
  // none does. Usually the job just before; where that one gave up early,
  // the few before it are looked at, and past them any earlier holder.
  off_t nearestHeldBefore() const {
    constexpr std::uint64_t kLooks = 64;
    if (number_ == 0) return -1;
    for (std::uint64_t n = number_, looks = 0; n > 0 && looks < kLooks; ++looks)
      if (byteHeldByOther(fd_, byteOf(--n))) return byteOf(n);
    return anyHeldBefore().value_or(-1);
  }
  // The byte of some earlier place that another job still holds; nullopt
  // when none does, or when the system can't tell.
  std::optional<off_t> anyHeldBefore() const {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kFirstTicketByte;
    l.l_len = static_cast<off_t>(number_);
    if (number_ == 0 || ::fcntl(fd_, F_OFD_GETLK, &l) != 0 || l.l_type == F_UNLCK) return std::nullopt;
    return l.l_start;
  }

  int fd_;
  std::uint64_t number_;
  Clock& clock_;
  bool watch_;
};

class Job : public PendingJob {
 public:
  Job(int dirFd, std::string folder, std::unique_ptr<UnnamedFile> file)
      : dirFd_(dirFd), folder_(std::move(folder)), file_(std::move(file)) {}
  Status write(std::string_view bytes) override { return file_->write(bytes); }
  Status complete() override { return file_->sync(); }
  Status tag(const std::string& name, const std::string& value) override { return file_->setAttribute(name, value); }
  Status place(const std::string& name) override {
    if (auto other = findNoCaseAt(dirFd_, name)) return failure("name", joinPath(folder_, *other), EEXIST);
    return file_->linkAs(name);
  }
  std::string contentPath() const override { return file_->readablePath(); }

 private:
  int dirFd_;
  std::string folder_;
  std::unique_ptr<UnnamedFile> file_;
};

}  // namespace

Result<std::unique_ptr<LinuxSpoolFolder>> LinuxSpoolFolder::open(const std::string& path, Clock& clock,
                                                                 bool unnamedFiles) {
  // A trailing slash would have the link followed after all.
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ELOOP) return failure("open folder", path, ELOOP, "a symbolic link, not a folder");
  if (fd < 0) return failure("open folder", path);
  return std::unique_ptr<LinuxSpoolFolder>(new LinuxSpoolFolder(fd, path, clock, unnamedFiles));
}

LinuxSpoolFolder::~LinuxSpoolFolder() { ::close(dirFd_); }

Result<std::vector<std::string>> LinuxSpoolFolder::names() const {
  // A descriptor of its own: the folder's position is not shared with
  // another reader of the same folder.
  int fd = ::openat(dirFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failure("list", path_);
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return failure("list", path_);
  }
  std::vector<std::string> out;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") out.push_back(std::move(n));
  }
  ::closedir(d);
  return out;
}

bool LinuxSpoolFolder::ownedBy(unsigned uid) const {
  struct stat st {};
  return ::fstat(dirFd_, &st) == 0 && st.st_uid == uid;
}

Result<std::unique_ptr<QueueTicket>> LinuxSpoolFolder::takeTicket(TicketWait wait) {
  const std::string queue = joinPath(path_, kQueueFileName);
  int fd = ::openat(dirFd_, kQueueFileName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return failure("open", queue);
  auto fail = [&](std::string operation, int error, std::string detail = {}) -> Failure {
    ::close(fd);
    return failure(std::move(operation), queue, error, std::move(detail));
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail("stat", errno);
  if (!S_ISREG(st.st_mode)) return fail("open", EINVAL, "no regular file");
  // The counter is held for a moment only; a holder that is stopped gives
  // a bounded wait and a failure, not a hang.
  const int counterWaitMs = wait == TicketWait::None ? 0 : kCounterWaitMs;
  for (int waited = 0; !lockByte(fd, kCounterByte, F_WRLCK); waited += kCounterStepMs) {
    if (!busy(errno)) return fail("lock", errno);
    if (waited >= counterWaitMs) return fail("lock", EAGAIN, "held by another print command");
    clock_.sleep(kCounterStepMs);
  }
  std::uint64_t number = readCounter(fd);
  // A number whose byte is still held (the counter was reset) is passed over.
  const int mostSkips = wait == TicketWait::None ? kQuickSkips : kSkips;
  for (int skipped = 0; !lockByte(fd, kFirstTicketByte + static_cast<off_t>(number), F_WRLCK); ++skipped) {
    if (!busy(errno)) return fail("lock", errno);
    if (skipped >= mostSkips) return fail("lock", EAGAIN, "the next places in line are held");
    ++number;
  }
  if (!writeCounter(fd, number + 1)) return fail("write", errno);
  lockByte(fd, kCounterByte, F_UNLCK);
  return std::unique_ptr<QueueTicket>(new Ticket(fd, number, clock_, watch_));
}

Result<std::unique_ptr<PendingJob>> LinuxSpoolFolder::newJob() {
  auto file = UnnamedFile::create(dirFd_, path_, kHiddenJobPrefix, 0600, unnamed_);
  if (!file) return file.failure();
  return std::unique_ptr<PendingJob>(new Job(dirFd_, path_, std::move(*file)));
}

}  // namespace tolvane
