#pragma once
// The registry editor's text format (REGEDIT4, and "Windows Registry Editor
// Version 5.00" on import).
#include <string>
#include <variant>

#include "RegistryTree.h"

namespace tolvane {

struct RegParseError {
  int line = 0;
  std::string message;
};

// Applies a .reg text to tree: keys are created, "[-key]" removes a key with
// its subkeys, "name"=- removes a value. UTF-16 files (with their byte-order
// mark) are read as well. On an error the tree may hold part of the text.
std::variant<std::monostate, RegParseError> applyRegText(const std::string& bytes, RegistryTree& tree);

// The whole tree as REGEDIT4: every key, REG_SZ as a quoted string, DWORDs as
// dword:, other types as hex(N):.
std::string toRegText(const RegistryTree& tree);

}  // namespace tolvane
