#pragma once
// The spool folders of the flow tests: the real folder, opened as
// LinuxSpoolFolder does it, whose waits for a turn in line run only on the
// test's clock (no watch of the folder) and with no owner check. Counts the
// folders opened.
#include "platform/Clock.h"
#include "platform/linux/LinuxSpoolFolder.h"

namespace tolvane {

class FakeSpoolFolders : public SpoolFolders {
 public:
  explicit FakeSpoolFolders(Clock& clock) : clock_(clock) {}
  Result<std::unique_ptr<SpoolFolder>> open(const std::string& path) override {
    ++opens;
    auto folder = LinuxSpoolFolder::open(path, clock_);
    if (!folder) return folder.failure();
    return std::unique_ptr<SpoolFolder>(std::move(*folder));
  }
  int opens = 0;

 private:
  Clock& clock_;
};

}  // namespace tolvane
