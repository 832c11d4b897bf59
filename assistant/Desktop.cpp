/*
 * Finds the user's desktop folder from the XDG user-dirs file, writes it into the registry when
 * that value is absent, and derives the output folder from TolvaneOutputDir or that value.
 */
#include "Desktop.h"

namespace tolvane {

std::string xdgDesktopDir(const Files& files, const Environment& env) {
  std::string home = env.get("HOME");
  std::string config = env.get("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  if (auto lines = files.readAll(config + "/user-dirs.dirs")) {
    std::size_t start = 0;
    while (start < lines->size()) {
      auto nl = lines->find('\n', start);
      std::string line = lines->substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      start = nl == std::string::npos ? lines->size() : nl + 1;
      const std::string key = "XDG_DESKTOP_DIR=\"";
      // Only a line of the form XDG_DESKTOP_DIR="..." counts; a relative value is skipped and the
      // first absolute one wins, so HOME=/home/a with "$HOME/Desk" gives /home/a/Desk.
      if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
      std::string value = line.substr(key.size(), line.size() - key.size() - 1);
      if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
      if (!value.empty() && value[0] == '/') return value;
    }
  }
  return home + "/Desktop";
}

void seedDesktopFolder(Registery1& registry, const Files& files, const Environment& env) {
  std::string current = registry.RegRead("HKCU", kShellFoldersKey, "Desktop");
  if (current != kNichtGefunden && !current.empty()) return;
  std::string desktop = xdgDesktopDir(files, env);
  files.makeDirectories(desktop);
  registry.RegWrite("HKCU", kShellFoldersKey, "Desktop", desktop);
}

std::string outputDirFor(Registery1& registry, const Environment& env, const std::string& workingDir) {
  std::string dir = env.get("TolvaneOutputDir");
  if (dir.empty()) dir = registry.RegRead("HKCU", kShellFoldersKey, "Desktop");
  dir += "/";
  // dir is never empty after the separator is added, so dir[0] exists; "out" becomes workingDir
  // joined with "out/".
  if (dir[0] != '/') dir = joinPath(workingDir, dir);
  return dir;
}

}  // namespace tolvane
