/*
 * Keeps a tree of registry keys. Each key owns its children by folded name, and its values in
 * insertion order with a folded-name index into that list. RegistryTree holds a hidden top key
 * whose children are the seven roots, and it finds, creates and removes keys by splitting
 * backslash paths into parts. Lookups of keys and values ignore case through foldCase, while each
 * name keeps the spelling it was first given, for output.
 */
#include "RegistryTree.h"

#include <iterator>

#include "TextCase.h"

namespace tolvane {

const std::vector<std::string>& rootKeyNames() {
  static const std::vector<std::string> names{
      "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
      "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
  return names;
}

std::vector<std::string> splitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    auto bs = path.find('\\', start);
    auto end = bs == std::string_view::npos ? path.size() : bs;
    // Empty parts are dropped, so leading, trailing and doubled backslashes are ignored: "\A\\B\"
    // gives A and B.
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Children are torn down from an explicit list rather than by nested destructors, so a very deep
// chain does not need one stack frame per level.
RegKey::~RegKey() {
  std::vector<std::unique_ptr<RegKey>> pending;
  for (auto& [folded, c] : children_) pending.push_back(std::move(c));
  children_.clear();
  while (!pending.empty()) {
    std::unique_ptr<RegKey> k = std::move(pending.back());
    pending.pop_back();
    for (auto& [folded, c] : k->children_) pending.push_back(std::move(c));
    k->children_.clear();
  }
}

RegKey* RegKey::child(std::string_view name) {
  return const_cast<RegKey*>(static_cast<const RegKey*>(this)->child(name));
}

const RegKey* RegKey::child(std::string_view name) const {
  auto it = children_.find(foldCase(name));
  return it == children_.end() ? nullptr : it->second.get();
}

RegKey& RegKey::ensureChild(std::string_view name) {
  // try_emplace first inserts an empty pointer, and only a new entry gets a key. An existing key
  // therefore keeps its first spelling.
  auto [it, added] = children_.try_emplace(foldCase(name));
  if (added) it->second = std::make_unique<RegKey>(std::string(name));
  return *it->second;
}

bool RegKey::removeChild(std::string_view name) { return children_.erase(foldCase(name)) > 0; }

// Names match as equalsNoCase matches them: by their folded forms.
const RegValue* RegKey::value(std::string_view name) const {
  auto at = valueAt_.find(foldCase(name));
  return at == valueAt_.end() ? nullptr : &at->second->second;
}

void RegKey::setValue(std::string_view name, RegValue v) {
  std::string f = foldCase(name);
  // Setting an existing name replaces only the data; the name keeps its first spelling and its
  // place in the order.
  if (auto at = valueAt_.find(f); at != valueAt_.end()) {
    at->second->second = std::move(v);
    return;
  }
  values_.emplace_back(std::string(name), std::move(v));
  // The index maps the folded name to the new last entry, so later lookups need no scan of the
  // list.
  valueAt_.emplace(std::move(f), std::prev(values_.end()));
}

bool RegKey::removeValue(std::string_view name) {
  auto at = valueAt_.find(foldCase(name));
  if (at == valueAt_.end()) return false;
  // The list entry and its index entry are removed together, which keeps the two in step.
  values_.erase(at->second);
  valueAt_.erase(at);
  return true;
}

RegistryTree::RegistryTree() {
  // Every root exists from the start, so root() finds each name of rootKeyNames.
  for (const auto& n : rootKeyNames()) top_.ensureChild(n);
}

RegKey* RegistryTree::root(std::string_view longName) { return top_.child(longName); }
const RegKey* RegistryTree::root(std::string_view longName) const { return top_.child(longName); }

const RegKey* RegistryTree::find(std::string_view longRoot, std::string_view path) const {
  const RegKey* k = root(longRoot);
  for (const auto& part : splitKeyPath(path)) {
    // A missing part anywhere gives nullptr; an empty path gives the root itself.
    if (!k) return nullptr;
    k = k->child(part);
  }
  return k;
}

RegKey* RegistryTree::find(std::string_view longRoot, std::string_view path) {
  return const_cast<RegKey*>(static_cast<const RegistryTree*>(this)->find(longRoot, path));
}

RegKey* RegistryTree::create(std::string_view longRoot, std::string_view path) {
  RegKey* k = root(longRoot);
  auto parts = splitKeyPath(path);
  // Depth is checked against kMaxKeyDepth before anything is made, so a refused path creates no
  // keys.
  if (!k || parts.size() > kMaxKeyDepth) return nullptr;
  for (const auto& part : parts) k = &k->ensureChild(part);
  return k;
}

bool RegistryTree::removeTree(std::string_view longRoot, std::string_view path) {
  auto parts = splitKeyPath(path);
  // An empty path would name the root itself, which is never removed.
  if (parts.empty()) return false;
  std::string last = parts.back();
  parts.pop_back();
  RegKey* parent = root(longRoot);
  for (const auto& p : parts) {
    if (!parent) return false;
    parent = parent->child(p);
  }
  return parent && parent->removeChild(last);
}

}  // namespace tolvane
