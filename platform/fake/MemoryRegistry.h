#pragma once
// The test form of Registry: the store in memory.
#include "platform/Registry.h"

namespace tolvane {

// The store in memory, for tests.
class MemoryRegistry : public Registry {
 public:
  bool view(const std::function<void(const RegistryTree&)>& fn) override {
    fn(tree_);
    return true;
  }
  bool change(const std::function<bool(RegistryTree&)>& fn) override {
    fn(tree_);
    return true;
  }
  RegistryTree& tree() { return tree_; }

 private:
  RegistryTree tree_;
};

}  // namespace tolvane
