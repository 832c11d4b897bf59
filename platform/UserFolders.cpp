/*
 * Derives Tolvane's per-user places by joining fixed relative paths onto the folders in
 * UserFolders; nothing here touches the file system.
 */
#include "UserFolders.h"

#include "base/Paths.h"

namespace tolvane {

std::string defaultProgramFiles(const UserFolders& folders) { return joinPath(folders.data, "tolvane/programs"); }
std::string defaultWindowsFolder(const UserFolders& folders) { return joinPath(folders.config, "tolvane"); }
std::string defaultRegistryStore(const UserFolders& folders) { return joinPath(folders.data, "tolvane/registry.reg"); }
// With no cache folder the answer is empty rather than a path relative to the current folder.
std::string ghostscriptProbeCache(const UserFolders& folders) {
  return folders.cache.empty() ? "" : joinPath(folders.cache, "tolvane/ghostscript-probe");
}

}  // namespace tolvane
