#pragma once
// A lock held for the life of the process, so that a program runs once.
#include <memory>
#include <string>

#include "base/Result.h"

namespace tolvane {

class SingleInstanceLock {
 public:
  // The lock of that name; nullptr when another process holds it; a failure
  // when the lock file can't be opened (no planted link is followed). The
  // file belongs in a folder that only this user can write to.
  static Result<std::unique_ptr<SingleInstanceLock>> acquire(const std::string& lockFile);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

 private:
  explicit SingleInstanceLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace tolvane
