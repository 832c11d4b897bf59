#pragma once
// The Linux form of Files: the file system with the Windows rules laid over
// it (names matched without regard to case, renames that never replace).
#include "platform/Files.h"

namespace tolvane {

// The Linux file system, with the Windows rules laid over it: a name that
// does not exist as written is matched without regard to case, and a rename
// never replaces what stands at the target.
class LinuxFiles : public Files {
 public:
  std::optional<std::string> resolve(const std::string& path) const override;
  bool isFile(const std::string& path) const override;
  bool isDirectory(const std::string& path) const override;
  Status remove(const std::string& path) const override;
  Status rename(const std::string& from, const std::string& to) const override;
  Status makeDirectories(const std::string& path) const override;
  std::optional<FileStamp> stamp(const std::string& path) const override;
  Result<std::string> readAll(const std::string& path) const override;
  Status writeAtomically(const std::string& path, const std::string& bytes, unsigned mode = 0644) const override;
  Status writeReplacing(const std::string& path, const std::string& bytes, unsigned mode = 0644) const override;
  Status writeText(const std::string& path, const std::string& bytes) const override;
  Status copyInto(const std::string& from, const std::string& to) const override;
  Status createExclusively(const std::string& path, const std::string& bytes, unsigned mode = 0644) const override;
  Status createFolder(const std::string& path) const override;
  Result<std::vector<std::string>> entries(const std::string& folder) const override;
  Result<std::string> createUnique(const std::string& folder, const std::string& prefix,
                                   const std::string& suffix) const override;
  Status narrowAccess(const std::string& path, const std::string& like) const override;
  Status replace(const std::string& from, const std::string& to) const override;
  Status checkOwnFolder(const std::string& path) const override;  // OwnFolder.cpp
  std::optional<std::string> tag(const std::string& path, const std::string& name) const override;
};

}  // namespace tolvane
