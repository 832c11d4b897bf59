#pragma once
// The registry store shared by the three programs. Every operation sees the
// store afresh; a change is saved as a whole or not at all.
#include <functional>
#include <string>

#include "RegistryTree.h"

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

// The store as one REGEDIT4 text file, shared between processes: each
// operation locks it (a lock file beside it), reads it afresh and writes a
// change to a temporary file that is renamed into place. A file that can't
// be parsed is reported on standard error with its line and never written.
class HiveFile : public Registry {
 public:
  explicit HiveFile(std::string path);
  bool view(const std::function<void(const RegistryTree&)>& fn) override;
  bool change(const std::function<bool(RegistryTree&)>& fn) override;
  const std::string& path() const { return path_; }
  // $TOLVANE_REGISTRY, else $XDG_DATA_HOME/tolvane/registry.reg.
  static std::string defaultPath(const std::string& tolvaneRegistry, const std::string& xdgDataHome,
                                 const std::string& home);

 private:
  bool load(RegistryTree& tree) const;
  std::string path_;
};

// Merges a .reg file (as the registry editor exports it) into the store.
// Returns an error text, empty on success.
std::string importRegFile(Registry& registry, const std::string& regFile);

}  // namespace tolvane
