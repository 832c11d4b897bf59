#pragma once
#include <string>

#include "platform/Diagnostics.h"
#include "platform/Registry.h"
#include "platform/UserFolders.h"

namespace tolvane {

// The store as one REGEDIT4 text file, shared between processes: each
// operation locks it (a lock file beside it), reads it afresh and writes a
// change to a temporary file that is renamed into place. A file that can't
// be parsed is reported (file and line) and never written.
class HiveFile : public Registry {
 public:
  HiveFile(std::string path, Diagnostics& diagnostics);
  bool view(const std::function<void(const RegistryTree&)>& fn) override;
  bool change(const std::function<bool(RegistryTree&)>& fn) override;
  const std::string& path() const { return path_; }
  // $TOLVANE_REGISTRY, else registry.reg in the user's data folder.
  static std::string defaultPath(const std::string& tolvaneRegistry, const UserFolders& folders);

 private:
  bool load(RegistryTree& tree) const;
  std::string path_;
  Diagnostics& diagnostics_;
};

}  // namespace tolvane
