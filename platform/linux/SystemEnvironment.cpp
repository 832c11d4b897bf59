#include "SystemEnvironment.h"

#include "base/TextCase.h"

extern char** environ;

namespace tolvane {

SystemEnvironment::SystemEnvironment(std::vector<std::string> entries) : entries_(std::move(entries)) {}

std::string SystemEnvironment::lookup(const std::string& name) const {
  // An exact match wins over one that differs only in case.
  const std::string* loose = nullptr;
  for (const auto& e : entries_) {
    auto eq = e.find('=');
    if (eq == std::string::npos) continue;
    std::string_view key(e.data(), eq);
    if (key == name) return e.substr(eq + 1);
    if (!loose && equalsNoCase(key, name)) loose = &e;
  }
  return loose ? loose->substr(loose->find('=') + 1) : std::string();
}

std::string SystemEnvironment::linuxDefault(const std::string& folded) const {
  std::string home = lookup("HOME");
  auto xdg = [&](const char* var, const char* fallback) {
    std::string v = lookup(var);
    return v.empty() ? home + fallback : v;
  };
  if (folded == "windir") return xdg("XDG_CONFIG_HOME", "/.config") + "/tolvane";
  if (folded == "programfiles") return defaultProgramFiles(*this);
  if (folded == "userprofile") return home;
  if (folded == "os") return "Windows_NT";
  return {};
}

std::string SystemEnvironment::get(const std::string& name) const {
  std::string v = lookup(name);
  if (!v.empty()) return v;
  return linuxDefault(foldCase(name));
}

SystemEnvironment SystemEnvironment::fromProcess() {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
  return SystemEnvironment(std::move(entries));
}

std::string defaultProgramFiles(const Environment& env) {
  std::string data = env.get("XDG_DATA_HOME");
  if (data.empty()) data = env.get("HOME") + "/.local/share";
  return data + "/tolvane/programs";
}

}  // namespace tolvane
