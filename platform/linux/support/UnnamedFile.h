#pragma once
// A new file in a folder that has no name anyone could take up until it is
// complete: an unnamed temporary file (O_TMPFILE) where the file system has
// them, else an unpredictable hidden name, created exclusively and removed
// on every way out of the process (ExitCleanup). It is named with a link
// that never replaces a file, and it never follows a planted link.
#include <memory>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace tolvane {

class UnnamedFile {
 public:
  // In the folder dirFd (kept open by the caller for the file's life);
  // folder names it in failures, prefix starts a hidden name. allowUnnamed
  // false takes the hidden name also where O_TMPFILE works.
  static Result<std::unique_ptr<UnnamedFile>> create(int dirFd, std::string folder, std::string prefix, unsigned mode,
                                                     bool allowUnnamed = true);
  ~UnnamedFile();
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;

  Status write(std::string_view bytes);
  // Puts what was written on the disk, so that the name never shows a file
  // that a crash could leave short.
  Status sync();
  // Sets an extended attribute ("user." namespace) on the file.
  Status setAttribute(const std::string& name, const std::string& value);
  // Gives the file its name in the folder; fails with EEXIST while a file
  // of that exact name is there. Afterwards it is an ordinary file.
  Status linkAs(const std::string& name);
  // Gives the file its name in the folder over whatever stands there, in one
  // step: a file there is replaced, and so is a symbolic link, which is never
  // followed. A folder there is not replaced.
  Status replaceAs(const std::string& name);
  // A path by which the file can be opened for reading while this object
  // lives: its name once named, else its hidden name, else the process's
  // own descriptor in /proc.
  std::string readablePath() const;
  // The hidden name while there is one (empty for an unnamed file).
  const std::string& hiddenName() const { return hidden_; }

 private:
  UnnamedFile(int dirFd, int fd, std::string folder, std::string hidden, int slot)
      : dirFd_(dirFd), fd_(fd), folder_(std::move(folder)), hidden_(std::move(hidden)), slot_(slot) {}
  int dirFd_, fd_;
  std::string folder_, hidden_, name_;
  int slot_;
  bool named_ = false;
};

}  // namespace tolvane
