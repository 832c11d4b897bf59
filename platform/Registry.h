#pragma once
// The registry store shared by the three programs. Every operation sees the
// store afresh; a change is saved as a whole or not at all.
#include <functional>
#include <string>

#include "base/RegistryTree.h"

namespace tolvane {

class Registry {
 public:
  virtual ~Registry() = default;
  // Runs fn over the current tree. False when the store can't be read.
  virtual bool view(const std::function<void(const RegistryTree&)>& fn) = 0;
  // Runs fn over the current tree and saves it when fn returns true. False
  // when the store can't be read or the change can't be saved.
  virtual bool change(const std::function<bool(RegistryTree&)>& fn) = 0;
};

}  // namespace tolvane
