#pragma once
// Whether a program runs already for this user: each instance of it holds a
// lock of the program's for as long as it lives.
#include "base/Result.h"

namespace tolvane {

class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // Takes the lock and holds it for as long as this service lives. True
  // when this instance holds it; false when another instance does; a
  // failure when that can't be told safely (no folder of this user's alone
  // to lock in), as another user could then hold the lock.
  virtual Result<bool> take() = 0;
  // Whether an instance holds the lock now, told by trying to take it and
  // letting it go at once; a failure when that can't be told.
  virtual Result<bool> held() = 0;
};

}  // namespace tolvane
