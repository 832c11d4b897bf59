#pragma once
// A lock held for the life of the process, so that a program runs once.
#include <memory>
#include <string>

namespace tolvane {

class SingleInstanceLock {
 public:
  // The lock of that name, or nullptr when another process holds it.
  static std::unique_ptr<SingleInstanceLock> acquire(const std::string& lockFile);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

 private:
  explicit SingleInstanceLock(int fd) : fd_(fd) {}
  int fd_;
};

// The user's runtime folder ($XDG_RUNTIME_DIR, else the temp folder).
std::string runtimeDir(const std::string& xdgRuntimeDir);

}  // namespace tolvane
