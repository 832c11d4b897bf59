/*
 * Answers environment lookups from a fixed list of NAME=value entries, matching names exactly
 * first and otherwise without regard to case, and fills a few Windows variables from the user's
 * folders when the list gives them no value.
 */
#include "SystemEnvironment.h"

#include "SystemUserFolders.h"
#include "base/TextCase.h"

extern char** environ;

namespace tolvane {

SystemEnvironment::SystemEnvironment(std::vector<std::string> entries, UserFolders folders)
    : entries_(std::move(entries)), folders_(std::move(folders)) {}

std::string SystemEnvironment::lookup(const std::string& name) const {
  // An exact match wins over one that differs only in case.
  const std::string* loose = nullptr;
  for (const auto& e : entries_) {
    auto eq = e.find('=');
    if (eq == std::string::npos) continue;
    std::string_view key(e.data(), eq);
    // The first exact match returns at once; the first loose one is kept in case none follows.
    // With entries PATH=a and Path=b, asking for "Path" gives b.
    if (key == name) return e.substr(eq + 1);
    if (!loose && equalsNoCase(key, name)) loose = &e;
  }
  return loose ? loose->substr(loose->find('=') + 1) : std::string();
}

std::string SystemEnvironment::linuxDefault(const std::string& folded) const {
  if (folded == "windir") return defaultWindowsFolder(folders_);
  if (folded == "programfiles") return defaultProgramFiles(folders_);
  if (folded == "userprofile") return folders_.home;
  if (folded == "os") return "Windows_NT";
  return {};
}

std::string SystemEnvironment::get(const std::string& name) const {
  std::string v = lookup(name);
  // An empty value counts as unset, so windir="" still gets the default.
  if (!v.empty()) return v;
  return linuxDefault(foldCase(name));
}

SystemEnvironment SystemEnvironment::fromProcess() { return fromProcess(systemUserFolders()); }

SystemEnvironment SystemEnvironment::fromProcess(UserFolders folders) {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
  return SystemEnvironment(std::move(entries), std::move(folders));
}

}  // namespace tolvane
