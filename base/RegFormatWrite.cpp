// The registry editor's text format, written: REGEDIT4 as Windows exports it.
#include <cstdio>
#include <vector>

#include "RegFormat.h"

namespace tolvane {

namespace {

// Escapes only the backslash and the quotation mark, the two characters that readQuoted treats
// specially.
std::string quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

bool isPlainString(const RegValue& v) {
  if (v.type != REG_SZ || v.data.empty() || v.data.back() != '\0') return false;
  // A REG_SZ is written as a quoted string only when its single NUL is the final terminator and it
  // holds no CR or LF. Otherwise it falls to the hex(N): form, so line ends and inner NULs come
  // back on reading.
  return v.data.find_first_of(std::string("\r\n\0", 3)) == v.data.size() - 1;
}

std::string dataText(const RegValue& v) {
  if (isPlainString(v)) return quote(v.data.substr(0, v.data.size() - 1));
  if (v.type == REG_DWORD && v.data.size() == 4) {
    unsigned long x = 0;
    // The four bytes are read little-endian, the reverse of how parseData stores them: 01 00 00 00
    // gives "dword:00000001".
    for (int i = 3; i >= 0; --i) x = (x << 8) | static_cast<unsigned char>(v.data[i]);
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08lx", x);
    return buf;
  }
  std::string out;
  char buf[16];
  if (v.type == REG_BINARY) {
    out = "hex:";
  } else {
    // Any other type is written as hex(N):, with N in lowercase hex, and parseData reads it back
    // under the same type.
    std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
    out = buf;
  }
  static const char digits[] = "0123456789abcdef";
  out.reserve(out.size() + 3 * v.data.size());
  for (std::size_t i = 0; i < v.data.size(); ++i) {
    auto b = static_cast<unsigned char>(v.data[i]);
    if (i) out.push_back(',');
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// False as soon as the text is longer than maxBytes.
bool writeValues(const RegKey& key, const std::string& path, std::string& out, std::size_t maxBytes) {
  // Every key is written even without values, so empty keys are kept when the text is read back.
  out += "[" + path + "]\r\n";
  for (const auto& [name, value] : key.values()) {
    out += (name.empty() ? std::string("@") : quote(name)) + "=" + dataText(value) + "\r\n";
    // The length is checked after each value, so an oversized tree stops early instead of building
    // all of its text.
    if (out.size() > maxBytes) return false;
  }
  out += "\r\n";
  return out.size() <= maxBytes;
}

// Every key below root, depth first in the order of the children, with a
// stack of our own: no recursion that a deep tree could drive.
bool writeBelow(const RegKey& root, std::string& out, std::size_t maxBytes) {
  struct Step {
    const RegKey* key;
    RegKey::Children::const_iterator next;
    std::size_t pathLength;
  };
  std::string path = root.name();
  // Each Step keeps its key's next child and its path length, so the shared path can be cut back
  // to that length before a sibling's name is appended.
  std::vector<Step> stack{{&root, root.children().begin(), path.size()}};
  while (!stack.empty()) {
    Step& top = stack.back();
    if (top.next == top.key->children().end()) {
      stack.pop_back();
      continue;
    }
    const RegKey& c = *(top.next++)->second;
    path.resize(top.pathLength);
    path += "\\" + c.name();
    if (!writeValues(c, path, out, maxBytes)) return false;
    stack.push_back({&c, c.children().begin(), path.size()});
  }
  return true;
}

}  // namespace

std::optional<std::string> toRegText(const RegistryTree& tree, std::size_t maxBytes) {
  std::string out = "REGEDIT4\r\n\r\n";
  for (const auto& [folded, root] : tree.top().children()) {
    // A root's own values are written only when it has some, so an unused root gives no line of
    // its own.
    if (!root->values().empty() && !writeValues(*root, root->name(), out, maxBytes)) return std::nullopt;
    if (!writeBelow(*root, out, maxBytes)) return std::nullopt;
  }
  return out;
}

// With max_size as the bound, the text can never exceed it, so the optional always holds a value.
std::string toRegText(const RegistryTree& tree) { return *toRegText(tree, std::string().max_size()); }

}  // namespace tolvane
