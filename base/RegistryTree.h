#pragma once
// The registry in memory: one tree of keys under the root keys. Key and value
// names match without regard to case and keep the spelling they were
// created with; subkeys stay sorted by their folded names.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvane {

enum RegType : std::uint32_t {
  REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4, REG_MULTI_SZ = 7
};

struct RegValue {
  std::uint32_t type = REG_SZ;
  std::string data;  // raw bytes; a REG_SZ holds its terminating NUL
};

// How many levels of keys a root key may have below it, as in Windows.
inline constexpr std::size_t kMaxKeyDepth = 512;

class RegKey {
 public:
  explicit RegKey(std::string name) : name_(std::move(name)) {}
  // Takes the keys below apart one by one rather than by recursion.
  ~RegKey();
  RegKey(RegKey&&) = default;
  RegKey& operator=(RegKey&&) = default;
  const std::string& name() const { return name_; }

  // The subkeys by their folded names, so in the order of enumeration;
  // finding, adding and removing one takes a time that grows with the
  // logarithm of their number.
  using Children = std::map<std::string, std::unique_ptr<RegKey>>;
  RegKey* child(std::string_view name);
  const RegKey* child(std::string_view name) const;
  RegKey& ensureChild(std::string_view name);
  bool removeChild(std::string_view name);
  const Children& children() const { return children_; }

  // The empty name is the default value. Values keep the order in which they
  // were first set; finding, setting and removing one takes the same time
  // however many the key holds.
  using Values = std::list<std::pair<std::string, RegValue>>;
  const RegValue* value(std::string_view name) const;
  void setValue(std::string_view name, RegValue v);
  bool removeValue(std::string_view name);
  const Values& values() const { return values_; }

 private:
  std::string name_;
  Children children_;
  Values values_;
  std::unordered_map<std::string, Values::iterator> valueAt_;  // by folded name
  friend class RegistryTree;
};

// Splits a key path at its backslashes; empty parts are dropped.
std::vector<std::string> splitKeyPath(std::string_view path);

class RegistryTree {
 public:
  RegistryTree();
  // The root key of a long root name ("HKEY_LOCAL_MACHINE"), or nullptr.
  RegKey* root(std::string_view longName);
  const RegKey* root(std::string_view longName) const;
  RegKey* find(std::string_view longRoot, std::string_view path);
  const RegKey* find(std::string_view longRoot, std::string_view path) const;
  // Creates the keys along path that are missing; nullptr for an unknown
  // root or a path more than kMaxKeyDepth keys deep.
  RegKey* create(std::string_view longRoot, std::string_view path);
  // Removes the key at path with everything below it; false when missing.
  bool removeTree(std::string_view longRoot, std::string_view path);
  const RegKey& top() const { return top_; }
  RegKey& top() { return top_; }

 private:
  RegKey top_{""};
};

// The seven root keys' long names, in handle order (0x80000000 upwards).
const std::vector<std::string>& rootKeyNames();

}  // namespace tolvane
