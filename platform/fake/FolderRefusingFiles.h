#pragma once
// The file system of the flow tests: the real one in a temporary folder,
// where the test may declare folders that are not the user's own, as a
// folder of another user or one that others may write into would be, and
// files that can't be deleted, as in a folder the user may not write into
// (the tests run as root, for whom a folder's mode changes nothing).
#include <string>
#include <vector>

#include "platform/linux/LinuxFiles.h"

namespace tolvane {

class FolderRefusingFiles : public LinuxFiles {
 public:
  // The folder and everything below it fail checkOwnFolder.
  void refuse(const std::string& folder, std::string why = "it belongs to user id 1001") {
    refused_.push_back({folder, std::move(why)});
  }
  // The folder is judged as the file system judges it again.
  void accept(const std::string& folder) {
    std::erase_if(refused_, [&](const auto& refused) { return refused.first == folder; });
  }
  Status checkOwnFolder(const std::string& path) const override {
    checked_.push_back(path);
    for (const auto& [folder, why] : refused_)
      if (path == folder || path.starts_with(folder + "/")) return failure("trust the folder", folder, EPERM, why);
    return LinuxFiles::checkOwnFolder(path);
  }
  // Deleting the file fails (EACCES).
  void refuseRemoval(const std::string& path) { undeletable_.push_back(path); }
  Status remove(const std::string& path) const override {
    for (const auto& p : undeletable_)
      if (p == path) return failure("delete", path, EACCES);
    return LinuxFiles::remove(path);
  }
  // The folders asked about, in order.
  const std::vector<std::string>& checked() const { return checked_; }

 private:
  std::vector<std::pair<std::string, std::string>> refused_;
  std::vector<std::string> undeletable_;
  mutable std::vector<std::string> checked_;
};

}  // namespace tolvane
