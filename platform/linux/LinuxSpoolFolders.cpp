/*
 * Resolves the path through the file layer, opens that folder, turns on kernel waits for its line,
 * then checks the owner before the opened hook runs.
 */
#include "LinuxSpoolFolders.h"

#include <cerrno>

#include "LinuxSpoolFolder.h"

namespace tolvane {

Result<std::unique_ptr<SpoolFolder>> LinuxSpoolFolders::open(const std::string& path) {
  std::string found = files_.resolve(path).value_or(path);
  auto opened = LinuxSpoolFolder::open(found, clock_);
  if (!opened) return opened.failure();
  (*opened)->watchForChanges();
  // On refusal the folder just opened is dropped, closing its descriptor.
  if (checks_.owner && !(*opened)->ownedBy(*checks_.owner))
    return failure("open folder", found, EPERM, "not the user's own");
  if (checks_.opened) checks_.opened();
  return std::unique_ptr<SpoolFolder>(std::move(*opened));
}

}  // namespace tolvane
