/*
 * Locks a file in the private runtime folder, found anew on each call: take keeps the first lock
 * it gets, and held only probes and lets its lock go.
 */
#include "LinuxInstanceLock.h"

#include "base/Paths.h"
#include "platform/linux/LinuxUserFolders.h"

namespace tolvane {

Result<std::unique_ptr<SingleInstanceLock>> LinuxInstanceLock::acquire() const {
  Result<std::string> folder = privateRuntimeFolder();
  if (!folder) return folder.failure();
  return SingleInstanceLock::acquire(joinPath(*folder, fileName_));
}

Result<bool> LinuxInstanceLock::take() {
  if (lock_) return true;
  auto lock = acquire();
  if (!lock) return lock.failure();
  lock_ = std::move(*lock);
  // A null lock leaves lock_ empty, so the next take tries again.
  return lock_ != nullptr;
}

Result<bool> LinuxInstanceLock::held() {
  auto lock = acquire();
  if (!lock) return lock.failure();
  return *lock == nullptr;  // a lock taken here is let go again at once
}

}  // namespace tolvane
