#pragma once
// The spool folders on Linux. The path is found as the folders list it (a
// part that does not exist as written is matched without regard to case, as
// a port's "Tolvane/Tolvane.ps" names the folder "Tolvane"), the folder
// itself is opened without following a link in its place (LinuxSpoolFolder),
// and its waits for a turn in line end as soon as the folder changes. Where
// the program writes for a user other than the folder's (the CUPS backend),
// the folder must also belong to that user.
#include <functional>
#include <optional>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/SpoolFolder.h"

namespace tolvane {

struct SpoolFolderChecks {
  std::optional<unsigned> owner;      // the uid the folder must belong to; none: any
  std::function<void()> opened = {};  // called each time a folder has been opened and passed the checks
};

class LinuxSpoolFolders : public SpoolFolders {
 public:
  LinuxSpoolFolders(const Files& files, Clock& clock, SpoolFolderChecks checks = {})
      : files_(files), clock_(clock), checks_(std::move(checks)) {}
  // A folder that is not the owner's fails with EPERM.
  Result<std::unique_ptr<SpoolFolder>> open(const std::string& path) override;

 private:
  const Files& files_;
  Clock& clock_;
  SpoolFolderChecks checks_;
};

}  // namespace tolvane
