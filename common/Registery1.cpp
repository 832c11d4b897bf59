/*
 * Maps the registry calls onto the store: each root name is turned into its long name first, reads
 * go through view and writes through change, and the string-returning calls wrap the others in the
 * sentinel and "True"/"False" texts that callers compare against.
 */
#include "Registery1.h"

#include "base/TextCase.h"

namespace tolvane {

namespace {

// Seven pairs of short and long root names; rootKeyFor accepts either name of any pair, in any
// case, so "hkcu" and "HKEY_CURRENT_USER" both give the long name.
const std::pair<const char*, const char*> kShortNames[] = {
    {"HKCR", "HKEY_CLASSES_ROOT"}, {"HKCU", "HKEY_CURRENT_USER"},     {"HKLM", "HKEY_LOCAL_MACHINE"},
    {"HKU", "HKEY_USERS"},         {"HKPD", "HKEY_PERFORMANCE_DATA"}, {"HKCC", "HKEY_CURRENT_CONFIG"},
    {"HKDD", "HKEY_DYN_DATA"}};

// The value name as the registry gets it: "*" is no name, the default value.
std::string valueKey(const std::string& name) { return name == "*" ? std::string() : name; }

std::string flagText(bool b) { return b ? "True" : "False"; }

constexpr std::size_t kMaxSubkeyName = 256;

}  // namespace

std::optional<std::string> rootKeyFor(const std::string& rootName) {
  std::string up = upperAscii(rootName);
  for (const auto& [s, l] : kShortNames)
    if (up == s || up == l) return std::string(l);
  return std::nullopt;
}

std::optional<std::string> subkeysRootFor(const std::string& rootName) {
  std::string up = upperAscii(rootName);
  for (const auto& [s, l] : kShortNames) {
    // Long names pass for all seven roots, short names only for these four, so "HKU" gives nullopt
    // here while rootKeyFor takes it.
    bool shortAccepted = up == "HKLM" || up == "HKCU" || up == "HKCR" || up == "HKCC";
    if (up == l || (shortAccepted && up == s)) return std::string(l);
  }
  return std::nullopt;
}

std::string Registery1::RegRead(const std::string& root, const std::string& key, const std::string& valueName) {
  // An empty root gets its own sentinel; any other unknown root goes on to RegReadString and reads
  // as kNichtGefunden.
  if (root.empty()) return kKeinHkey;
  return RegReadString(root, key, valueName, "");
}

std::string Registery1::RegReadString(const std::string& root, const std::string& key,
                                      const std::string& valueName, const std::string& defaultText) {
  auto rootKey = rootKeyFor(root);
  if (!rootKey) return kNichtGefunden;
  std::string result = kNichtGefunden;
  bool readable = store_.view([&](const RegistryTree& tree) {
    const RegKey* k = tree.find(*rootKey, key);
    if (!k) return;
    const RegValue* v = k->value(valueKey(valueName));
    // A missing key reads as kNichtGefunden, but a missing or empty value in an existing key gives
    // defaultText.
    if (!v || v->data.empty()) {
      result = defaultText;
      return;
    }
    // The last byte, a string's terminating NUL, is dropped whatever the type.
    result = v->data.substr(0, v->data.size() - 1);
  });
  // When the store can't be read, the result is kNichtGefunden whatever the lambda did.
  return readable ? result : kNichtGefunden;
}

std::string Registery1::RegWrite(const std::string& root, const std::string& key, const std::string& valueName,
                                 const std::string& data) {
  return flagText(RegWriteString(root, key, valueName, data));
}

bool Registery1::RegWriteString(const std::string& root, const std::string& key, const std::string& valueName,
                                const std::string& data) {
  auto rootKey = rootKeyFor(root);
  if (!rootKey) return false;
  bool written = false;
  bool saved = store_.change([&](RegistryTree& tree) {
    RegKey* k = tree.create(*rootKey, key);
    if (!k) return false;
    // Stored as REG_SZ with a NUL appended, which RegReadString strips again.
    k->setValue(valueKey(valueName), RegValue{REG_SZ, data + '\0'});
    written = true;
    return true;
  });
  return saved && written;
}

std::string Registery1::RegDelete(const std::string& root, const std::string& key, const std::string& valueName) {
  return flagText(RegDeleteEntry(root, key, valueName));
}

bool Registery1::RegDeleteEntry(const std::string& root, const std::string& key, const std::string& valueName) {
  auto rootKey = rootKeyFor(root);
  if (!rootKey) return false;
  bool deleted = false;
  bool saved = store_.change([&](RegistryTree& tree) {
    RegKey* k = tree.find(*rootKey, key);
    if (!k) return false;
    // A value name deletes that value ("*" the default value); an empty one deletes the key.
    if (!valueName.empty()) {
      deleted = k->removeValue(valueKey(valueName));
    } else if (k->children().empty()) {
      // The key itself; as on the NT family, not while subkeys remain.
      deleted = tree.removeTree(*rootKey, key);
    }
    return deleted;
  });
  return saved && deleted;
}

std::string Registery1::RegSubkeys(const std::string& root, const std::string& key) {
  auto rootKey = subkeysRootFor(root);
  if (!rootKey) return "";
  std::string result;
  store_.view([&](const RegistryTree& tree) {
    const RegKey* k = tree.find(*rootKey, key);
    if (!k) return;
    for (const auto& [folded, c] : k->children()) {
      // Each name is followed by a CR, so two subkeys give "A\rB\r"; an unknown root or a missing
      // key gives the empty text.
      if (c->name().size() >= kMaxSubkeyName) break;  // the enumeration stops at a name it can't hold
      result += c->name() + "\r";
    }
  });
  return result;
}

}  // namespace tolvane
