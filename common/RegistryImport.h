#pragma once
// Merging a file that the Windows registry editor exported into a store.
#include <cstddef>
#include <string>

#include "platform/Files.h"
#include "platform/Registry.h"

namespace tolvane {

// The largest .reg file that is imported.
inline constexpr std::size_t kMaxRegFileBytes = std::size_t(16) << 20;

// Merges a .reg file into the store; the whole file is checked before any of
// it is applied. Returns an error text, empty only when the file was merged
// and the store saved.
std::string importRegFile(const Files& files, Registry& registry, const std::string& regFile);

}  // namespace tolvane
