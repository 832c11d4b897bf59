#pragma once
// InstanceLock for flow tests: the test says whether another instance holds
// the lock, or that it can't be told.
#include <optional>

#include "platform/InstanceLock.h"

namespace tolvane {

struct FakeInstanceLock : InstanceLock {
  bool heldByAnother = false;
  std::optional<Failure> cannotTell;  // what both answer instead
  bool taken = false;                 // this instance took it

  Result<bool> take() override {
    if (cannotTell) return *cannotTell;
    if (!heldByAnother) taken = true;
    return taken;
  }
  Result<bool> held() override {
    if (cannotTell) return *cannotTell;
    return heldByAnother || taken;
  }
};

}  // namespace tolvane
