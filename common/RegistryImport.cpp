/*
 * Imports a .reg file in two passes inside one store change: a parse into a scratch tree that is
 * thrown away, then the same text into the real tree.
 */
#include "RegistryImport.h"

#include "base/RegFormat.h"

namespace tolvane {

std::string importRegFile(const Files& files, Registry& registry, const std::string& regFile) {
  const std::string tooLarge =
      regFile + ": larger than " + std::to_string(kMaxRegFileBytes >> 20) + " MB; not imported";
  // The size is checked from the stamp before reading and again on the bytes read, since the file
  // may change between the two.
  if (auto stamp = files.stamp(regFile); stamp && stamp->size > kMaxRegFileBytes) return tooLarge;
  auto bytes = files.readAll(regFile);
  if (!bytes) return regFile + ": can't be read";
  if (bytes->size() > kMaxRegFileBytes) return tooLarge;
  std::string error;
  bool saved = registry.change([&](RegistryTree& tree) {
    RegistryTree scratch;  // check the whole file before anything is applied
    if (auto r = applyRegText(*bytes, scratch); auto* e = std::get_if<RegParseError>(&r)) {
      error = regFile + ":" + std::to_string(e->line) + ": " + e->message;
      return false;
    }
    applyRegText(*bytes, tree);
    return true;
  });
  if (error.empty() && !saved) error = regFile + ": not imported: the registry store can't be read or saved";
  return error;
}

}  // namespace tolvane
