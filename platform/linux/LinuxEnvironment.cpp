/*
 * Looks a variable up in a copied list of NAME=value entries, matching the name exactly first and
 * then without regard to case. When the value is empty or missing, it falls back to defaults from
 * the user's folders for four Windows variables.
 */
#include "platform/linux/LinuxEnvironment.h"

#include "base/TextCase.h"
#include "platform/linux/LinuxUserFolders.h"

extern char** environ;

namespace tolvane {

LinuxEnvironment::LinuxEnvironment(std::vector<std::string> entries, UserFolders folders)
    : entries_(std::move(entries)), folders_(std::move(folders)) {}

std::string LinuxEnvironment::lookup(const std::string& name) const {
  // An exact match wins over one that differs only in case.
  const std::string* loose = nullptr;
  for (const auto& e : entries_) {
    auto eq = e.find('=');
    // An entry without '=' names no variable and is skipped.
    if (eq == std::string::npos) continue;
    std::string_view key(e.data(), eq);
    if (key == name) return e.substr(eq + 1);
    if (!loose && equalsNoCase(key, name)) loose = &e;
  }
  return loose ? loose->substr(loose->find('=') + 1) : std::string();
}

std::string LinuxEnvironment::linuxDefault(const std::string& folded) const {
  if (folded == "windir") return defaultWindowsFolder(folders_);
  if (folded == "programfiles") return defaultProgramFiles(folders_);
  if (folded == "userprofile") return folders_.home;
  if (folded == "os") return "Windows_NT";
  return {};
}

std::string LinuxEnvironment::get(const std::string& name) const {
  std::string v = lookup(name);
  // An empty value counts as unset, so WINDIR set to empty still yields the default folder.
  if (!v.empty()) return v;
  return linuxDefault(foldCase(name));
}

LinuxEnvironment LinuxEnvironment::fromProcess() { return fromProcess(systemUserFolders()); }

LinuxEnvironment LinuxEnvironment::fromProcess(UserFolders folders) {
  std::vector<std::string> entries;
  // The entries are copied once, so this object never sees a later setenv in the process.
  for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
  return LinuxEnvironment(std::move(entries), std::move(folders));
}

}  // namespace tolvane
