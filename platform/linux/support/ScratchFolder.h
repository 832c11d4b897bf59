#pragma once
// A folder of this process's own for a helper's temporary files (a
// program's TMPDIR): made fresh (mode 0700, an unpredictable name) and
// removed with everything in it when this object goes, so that what a
// helper that was ended left there does not outlive the job.
#include <memory>
#include <string>

#include "base/Result.h"

namespace tolvane {

class ScratchFolder {
 public:
  // A new folder in parent, its name starting with prefix.
  static Result<std::unique_ptr<ScratchFolder>> create(const std::string& parent, const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  explicit ScratchFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace tolvane
