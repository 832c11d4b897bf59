#pragma once
// A folder of this process's own for a helper's temporary files (a
// program's TMPDIR): made fresh (mode 0700, an unpredictable name) and
// removed with everything in it when this object goes, so that what a
// helper that was ended left there does not outlive the job. While the
// object lives it holds a lock on the folder, so that a folder whose maker
// was killed (SIGKILL, where nothing of ours runs) is known as a leftover
// and goes at the next start (removeLeftovers).
#include <memory>
#include <string>

#include "base/Result.h"

namespace tolvane {

class ScratchFolder {
 public:
  // A new folder in parent, its name starting with prefix.
  static Result<std::unique_ptr<ScratchFolder>> create(const std::string& parent, const std::string& prefix);
  // Removes the folders in parent whose names start with prefix that are
  // this user's and that no ScratchFolder holds: those of a process that was
  // killed. One younger than minAgeSeconds is left, as its maker may not
  // have taken hold of it yet.
  static void removeLeftovers(const std::string& parent, const std::string& prefix, int minAgeSeconds = 60);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  ScratchFolder(std::string path, int lock) : path_(std::move(path)), lock_(lock) {}
  std::string path_;
  int lock_;  // the folder, open and locked while it is in use
};

}  // namespace tolvane
