/*
 * Keeps the registry store in one text file. Both view and change take a flock on a lock file
 * beside the store and parse the file afresh into a tree. Only change writes back, atomically, and
 * only when its function reports a change. Shared locks let readers overlap, while the exclusive
 * lock keeps another process from acting between a change's read and its write.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "HiveFile.h"
#include "LinuxFiles.h"
#include "base/RegFormat.h"

namespace tolvane {

namespace {

// Holds a flock on the store's lock file for the life of one operation.
class StoreLock {
 public:
  StoreLock(const std::string& store, bool exclusive) {
    // The folder is made first so that the lock file can be created even where no store exists
    // yet.
    LinuxFiles().makeDirectories(dirName(store));
    fd_ = ::open((store + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // When the lock fails, the descriptor is closed and set to -1, so held() is false and the
    // operation fails.
    if (fd_ >= 0 && ::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

HiveFile::HiveFile(std::string path, Diagnostics& diagnostics) : path_(std::move(path)), diagnostics_(diagnostics) {}

std::string HiveFile::defaultPath(const std::string& tolvaneRegistry, const UserFolders& folders) {
  return tolvaneRegistry.empty() ? defaultRegistryStore(folders) : tolvaneRegistry;
}

bool HiveFile::load(RegistryTree& tree) const {
  // A missing file is read as an empty tree, not as an error.
  if (::access(path_.c_str(), F_OK) != 0) return true;  // a new, empty store
  auto bytes = LinuxFiles().readAll(path_);
  if (!bytes) {
    diagnostics_.say("registry store can't be read: " + bytes.failure().text());
    return false;
  }
  if (bytes->empty()) return true;
  auto r = applyRegText(*bytes, tree);
  if (auto* err = std::get_if<RegParseError>(&r)) {
    diagnostics_.say(path_ + ":" + std::to_string(err->line) + ": registry store damaged: " + err->message);
    return false;
  }
  return true;
}

bool HiveFile::view(const std::function<void(const RegistryTree&)>& fn) {
  StoreLock lock(path_, false);
  RegistryTree tree;
  if (!lock.held() || !load(tree)) return false;
  fn(tree);
  return true;
}

bool HiveFile::change(const std::function<bool(RegistryTree&)>& fn) {
  StoreLock lock(path_, true);
  RegistryTree tree;
  if (!lock.held() || !load(tree)) return false;
  // A false from fn means nothing changed: the file is left as it was and the call still succeeds.
  if (!fn(tree)) return true;
  if (Status written = LinuxFiles().writeAtomically(path_, toRegText(tree), 0600); !written) {
    diagnostics_.say("registry store can't be written: " + written.failure().text());
    return false;
  }
  return true;
}

}  // namespace tolvane
