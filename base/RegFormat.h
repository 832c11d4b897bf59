#pragma once
// The registry editor's text format (REGEDIT4, and "Windows Registry Editor
// Version 5.00" on import).
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "RegistryTree.h"

namespace tolvane {

struct RegParseError {
  int line = 0;
  std::string message;
};

// What a .reg text may hold: the limits of Windows on names (in characters)
// and on depth (kMaxKeyDepth), a bound on a value's data, and one on the
// text that the keys it creates add to the store (each key is written with
// its whole path, so a deep chain of short names would grow without end).
struct RegLimits {
  std::size_t keyName = 255;
  std::size_t valueName = 16383;
  std::size_t valueData = 1 << 20;
  std::size_t newKeyText = 64 << 20;
};

// The limits for reading a store: what RegWrite may have put there (any name
// and data) is read back, while the depth and the text bound stay.
inline RegLimits storeLimits() {
  RegLimits l;
  l.keyName = l.valueName = l.valueData = static_cast<std::size_t>(-1);
  return l;
}

// Applies a .reg text to tree: keys are created, "[-key]" removes a key with
// its subkeys, "name"=- removes a value. UTF-16 files (with their byte-order
// mark) are read as well. A line beyond a limit is an error that names it.
// On an error the tree may hold part of the text.
std::variant<std::monostate, RegParseError> applyRegText(const std::string& bytes, RegistryTree& tree,
                                                         const RegLimits& limits = {});

// The whole tree as REGEDIT4: every key, REG_SZ as a quoted string, DWORDs as
// dword:, other types as hex(N):.
std::string toRegText(const RegistryTree& tree);
// The same, or nullopt as soon as the text would be longer than maxBytes.
std::optional<std::string> toRegText(const RegistryTree& tree, std::size_t maxBytes);

}  // namespace tolvane
