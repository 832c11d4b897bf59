#include "RegistryImport.h"

#include "base/RegFormat.h"

namespace tolvane {

std::string importRegFile(const Files& files, Registry& registry, const std::string& regFile) {
  auto bytes = files.readAll(regFile);
  if (!bytes) return regFile + ": can't be read";
  std::string error;
  registry.change([&](RegistryTree& tree) {
    RegistryTree scratch;  // check the whole file before anything is applied
    if (auto r = applyRegText(*bytes, scratch); auto* e = std::get_if<RegParseError>(&r)) {
      error = regFile + ":" + std::to_string(e->line) + ": " + e->message;
      return false;
    }
    applyRegText(*bytes, tree);
    return true;
  });
  return error;
}

}  // namespace tolvane
