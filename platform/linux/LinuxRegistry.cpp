/*
 * A registry tree is kept as text in one store file, beside a .lock file that flock holds for each
 * operation: shared for view, exclusive for change. Each operation locks, loads the whole store
 * into a fresh tree and hands it to the caller's function. For a change the function reports, the
 * whole text is then written back atomically while the lock is still held. Failures go to
 * diagnostics one line at a time, and a repeat of the last line is held back until an operation
 * succeeds.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "LinuxFiles.h"
#include "base/RegFormat.h"
#include "platform/linux/LinuxRegistry.h"
#include "platform/linux/support/BoundedRead.h"

namespace tolvane {

namespace {

// Holds a flock on the store's lock file for the life of one operation. A
// lock held elsewhere is waited for with a bound, never for ever.
class StoreLock {
 public:
  // The lock is tried without blocking; when waiting is allowed, the loop sleeps kLockStepMs on
  // the clock between tries until the steps add up to kLockWaitMs, so waited counts only the
  // sleeps asked for.
  StoreLock(const std::string& store, bool exclusive, Clock& clock, bool wait = true) {
    ignoreFailure(LinuxFiles().makeDirectories(dirName(store)), "the lock file's open then fails and says why");
    const std::string lockFile = store + ".lock";
    // O_NOFOLLOW makes the open fail on a link at the lock file's name, and O_NONBLOCK keeps a
    // FIFO there from blocking the open.
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd_ < 0) {
      problem_ = "registry store can't be locked: " + failure("open", lockFile).text();
      return;
    }
    int waited = 0;
    while (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        problem_ = "registry store can't be locked: " + failure("lock", lockFile).text();
      } else if (!wait) {
        problem_ = "registry store " + store + " is locked by another process";
        busy_ = true;
      } else if (waited >= LinuxRegistry::kLockWaitMs) {
        problem_ = "registry store " + store + " is locked by another process; gave up after " +
                   std::to_string(LinuxRegistry::kLockWaitMs / 1000) + " s";
      } else {
        clock.sleep(LinuxRegistry::kLockStepMs);
        waited += LinuxRegistry::kLockStepMs;
        continue;
      }
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return fd_ >= 0; }
  // Not held because another process holds it, and the lock was not waited for.
  bool busy() const { return busy_; }
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
  std::string problem_;
};

}  // namespace

LinuxRegistry::LinuxRegistry(std::string path, Diagnostics& diagnostics)
    : path_(std::move(path)), diagnostics_(diagnostics), clock_(systemClock_) {}

LinuxRegistry::LinuxRegistry(std::string path, Diagnostics& diagnostics, Clock& clock)
    : path_(std::move(path)), diagnostics_(diagnostics), clock_(clock) {}

LinuxRegistry::LinuxRegistry(std::string path, Diagnostics& diagnostics, Clock& clock, Access access)
    : path_(std::move(path)), diagnostics_(diagnostics), clock_(clock), access_(access) {}

std::string LinuxRegistry::defaultPath(const std::string& tolvaneRegistry, const UserFolders& folders) {
  return tolvaneRegistry.empty() ? defaultRegistryStore(folders) : tolvaneRegistry;
}

void LinuxRegistry::trouble(const std::string& line) {
  // The same line twice in a row is said only once; a success clears lastTrouble_ so that it can
  // be said again.
  if (line == lastTrouble_) return;
  lastTrouble_ = line;
  diagnostics_.say(line);
}

bool LinuxRegistry::load(RegistryTree& tree) {
  // Only a regular file is read, never past the bound: a FIFO or a device
  // in the store's place fails at once instead of waiting or reading on.
  auto bytes = readRegularFile(path_, access_.maxBytes);
  if (!bytes && bytes.failure().errorNumber == ENOENT) return true;  // a new, empty store
  if (!bytes && bytes.failure().errorNumber == EFBIG) {
    // With a maxBytes of 16 MiB, kb is 16384 and the text reads 16 MB; with 512 KiB it reads 512
    // KB.
    const std::size_t kb = access_.maxBytes >> 10;
    trouble(path_ + ": registry store is larger than " +
            (kb >= 1024 ? std::to_string(kb >> 10) + " MB" : std::to_string(kb) + " KB") + "; it is not read");
    return false;
  }
  if (!bytes) {
    trouble("registry store can't be read: " + bytes.failure().text());
    return false;
  }
  if (bytes->empty()) return true;
  auto r = applyRegText(*bytes, tree, storeLimits());
  if (auto* err = std::get_if<RegParseError>(&r)) {
    trouble(path_ + ":" + std::to_string(err->line) + ": registry store damaged: " + err->message);
    return false;
  }
  return true;
}

bool LinuxRegistry::view(const std::function<void(const RegistryTree&)>& fn) {
  StoreLock lock(path_, false, clock_, access_.waitForLock);
  RegistryTree tree;
  // Without waiting, a store that another process changes now is read as
  // it stands.
  const bool mayRead = lock.held() || lock.busy();
  // A store that is busy when no wait was asked for is read anyway and not reported as trouble.
  if (!mayRead) trouble(lock.problem());
  if (!mayRead || !load(tree)) return false;
  fn(tree);
  lastTrouble_.clear();
  return true;
}

bool LinuxRegistry::change(const std::function<bool(RegistryTree&)>& fn) {
  StoreLock lock(path_, true, clock_, access_.waitForLock);
  RegistryTree tree;
  if (!lock.held()) trouble(lock.problem());
  if (!lock.held() || !load(tree)) return false;
  // A function that returns false leaves the store unwritten, and the call still counts as a
  // success.
  if (!fn(tree)) {
    lastTrouble_.clear();
    return true;
  }
  auto text = toRegText(tree, kMaxStoreBytes);
  if (!text) {
    trouble(path_ + ": the registry store would grow past " + std::to_string(kMaxStoreBytes >> 20) +
            " MB; the change is not saved");
    return false;
  }
  // writeAtomically keeps a link at the store's name and an existing store's mode, so 0600 applies
  // only to a new file; the lock lasts until return, so no other change comes between load and
  // write.
  if (Status written = LinuxFiles().writeAtomically(path_, *text, 0600); !written) {
    trouble("registry store can't be written: " + written.failure().text());
    return false;
  }
  lastTrouble_.clear();
  return true;
}

}  // namespace tolvane
