/*
 * Settles where named jobs go: seedDesktopFolder fills the registry's desktop value, and
 * outputDirFor reads the environment, then that value, on every call.
 */
#include "common/OutputFolder.h"

namespace tolvane {

void seedDesktopFolder(Registery1& registry, const Files& files, const std::string& userDesktop) {
  std::string current = registry.RegRead("HKCU", kShellFoldersKey, "Desktop");
  // A missing key reads as kNichtGefunden and a missing value as empty; either case is seeded.
  if (current != kNichtGefunden && !current.empty()) return;
  ignoreFailure(files.makeDirectories(userDesktop), "a job that can't be moved there waits, and is reported");
  registry.RegWrite("HKCU", kShellFoldersKey, "Desktop", userDesktop);
}

std::string outputDirFor(Registery1& registry, const Environment& env, const std::string& workingDir) {
  std::string dir = env.get("TolvaneOutputDir");
  if (dir.empty()) dir = registry.RegRead("HKCU", kShellFoldersKey, "Desktop");
  if (dir.empty()) return "/";  // the folder followed by its separator: the root folder
  return dir[0] == '/' ? dir : joinPath(workingDir, dir);
}

}  // namespace tolvane
