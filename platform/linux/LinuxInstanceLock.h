#pragma once
// The Linux form of InstanceLock: a lock file in the user's private runtime
// folder, held by flock for the life of the process (SingleInstanceLock).
#include <memory>
#include <string>

#include "platform/InstanceLock.h"
#include "platform/linux/support/SingleInstance.h"

namespace tolvane {

class LinuxInstanceLock : public InstanceLock {
 public:
  // The lock file's name in privateRuntimeFolder(), asked for at each take
  // or held: a folder that is not this user's alone fails them.
  explicit LinuxInstanceLock(std::string fileName) : fileName_(std::move(fileName)) {}
  Result<bool> take() override;
  Result<bool> held() override;

 private:
  Result<std::unique_ptr<SingleInstanceLock>> acquire() const;
  std::string fileName_;
  std::unique_ptr<SingleInstanceLock> lock_;  // once taken, until this service ends
};

}  // namespace tolvane
