#pragma once
// The Linux form of Registry: the registry store as one REGEDIT4 text file
// that the programs share, locked, read afresh and replaced whole.
#include <cstddef>
#include <string>

#include "platform/Diagnostics.h"
#include "platform/Registry.h"
#include "platform/UserFolders.h"
#include "platform/linux/LinuxClock.h"

namespace tolvane {

// The store as one REGEDIT4 text file, shared between processes: each
// operation locks it (a lock file beside it), reads it afresh and writes a
// change to a temporary file that is renamed into place. A file that can't
// be parsed is reported (file and line) and never written. A lock that
// another process keeps is waited for a few seconds (unless its Access says
// not to wait), then the operation fails and says so. A failure is said once: the same failure again says
// nothing until an operation has succeeded in between.
class LinuxRegistry : public Registry {
 public:
  static constexpr int kLockWaitMs = 3000, kLockStepMs = 50;
  // A larger store file is not read, and no change makes it larger.
  static constexpr std::size_t kMaxStoreBytes = std::size_t(64) << 20;

  // How a program that reads another user's store for them reads it, where
  // its every wait would be others' too (the CUPS backend): a read never
  // waits for a lock that another process holds but reads the store as it
  // stands (a change replaces the file whole, so a read sees one version of
  // it), a change fails at once; and a store larger than maxBytes is not read.
  struct Access {
    bool waitForLock = true;
    std::size_t maxBytes = kMaxStoreBytes;
  };

  LinuxRegistry(std::string path, Diagnostics& diagnostics);  // waits on the system's clock
  LinuxRegistry(std::string path, Diagnostics& diagnostics, Clock& clock);
  LinuxRegistry(std::string path, Diagnostics& diagnostics, Clock& clock, Access access);
  bool view(const std::function<void(const RegistryTree&)>& fn) override;
  bool change(const std::function<bool(RegistryTree&)>& fn) override;
  const std::string& path() const { return path_; }
  // $TOLVANE_REGISTRY, else registry.reg in the user's data folder.
  static std::string defaultPath(const std::string& tolvaneRegistry, const UserFolders& folders);

 private:
  bool load(RegistryTree& tree);
  void trouble(const std::string& line);
  std::string path_;
  Diagnostics& diagnostics_;
  LinuxClock systemClock_;
  Clock& clock_;
  Access access_;
  std::string lastTrouble_;
};

}  // namespace tolvane
