#pragma once
// Comparing two registry trees key by key, and the limits a tree keeps.
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "base/RegistryTree.h"

namespace tolvane::fuzz {

// Aborts at the first difference: a key's name as written, its values in
// their order (name, type, bytes), its subkeys in their order.
inline void requireSameTree(const RegKey& a, const RegKey& b, const std::string& property) {
  std::vector<std::pair<const RegKey*, const RegKey*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    require(x->name() == y->name(), property + ": a key keeps its name", x->name() + " / " + y->name());
    require(x->values().size() == y->values().size(), property + ": a key keeps its values", x->name());
    for (auto vx = x->values().begin(), vy = y->values().begin(); vx != x->values().end(); ++vx, ++vy)
      require(vx->first == vy->first && vx->second.type == vy->second.type && vx->second.data == vy->second.data,
              property + ": a value stays as it was", x->name() + ": " + vx->first + " / " + vy->first);
    require(x->children().size() == y->children().size(), property + ": a key keeps its subkeys", x->name());
    for (auto cx = x->children().begin(), cy = y->children().begin(); cx != x->children().end(); ++cx, ++cy)
      pending.emplace_back(cx->second.get(), cy->second.get());
  }
}

// The limits of Windows that an imported tree keeps: depth, and the lengths
// of key and value names (in characters) and of value data (in bytes).
inline void requireWithinLimits(const RegKey& top) {
  auto characters = [](const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  };
  std::vector<std::pair<const RegKey*, std::size_t>> pending;
  for (const auto& [folded, root] : top.children()) pending.emplace_back(root.get(), 0);
  while (!pending.empty()) {
    auto [k, depth] = pending.back();
    pending.pop_back();
    require(depth <= kMaxKeyDepth, "no key lies deeper than Windows allows", k->name());
    if (depth > 0) require(characters(k->name()) <= 255, "no key name is longer than Windows allows", k->name());
    for (const auto& [name, value] : k->values()) {
      require(characters(name) <= 16383, "no value name is longer than Windows allows", name);
      require(value.data.size() <= (1u << 20), "no value holds more than 1 MB", name);
    }
    for (const auto& [folded, c] : k->children()) pending.emplace_back(c.get(), depth + 1);
  }
}

}  // namespace tolvane::fuzz
