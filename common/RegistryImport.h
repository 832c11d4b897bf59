#pragma once
// Merging a file that the Windows registry editor exported into a store.
#include <string>

#include "platform/Files.h"
#include "platform/Registry.h"

namespace tolvane {

// Merges a .reg file into the store; the whole file is checked before any of
// it is applied. Returns an error text, empty on success.
std::string importRegFile(const Files& files, Registry& registry, const std::string& regFile);

}  // namespace tolvane
