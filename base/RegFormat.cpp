/*
 * Reads .reg text into a RegistryTree. applyRegText decodes the bytes to UTF-8, joins continued
 * hex lines while keeping each one's first physical line number, and checks the header. It then
 * treats each line as either a key header, which sets the current key, or a value line, which sets
 * or removes a value on that key. openKey creates keys while enforcing the depth, name-length and
 * new-key-text limits, and parseData turns value data into a RegValue. The first failing line
 * stops the run with its line number, and the earlier changes stay in the tree.
 */
#include "RegFormat.h"

#include <QString>
#include <cctype>

#include "TextCase.h"

namespace tolvane {

namespace {

// A UTF-16 little-endian byte-order mark sends the rest through QString into UTF-8, and an odd
// last byte is lost in the division. A UTF-8 mark is stripped, and any other text passes
// unchanged.
std::string decodeBytes(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    QString s = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                   static_cast<qsizetype>((bytes.size() - 2) / 2));
    return s.toStdString();
  }
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
  return bytes;
}

std::vector<std::string> logicalLines(const std::string& text, std::vector<int>& lineNumbers) {
  std::vector<std::string> out;
  std::string current;
  int physical = 0, startLine = 1;
  bool continuing = false;
  std::size_t pos = 0;
  // pos runs to size() + 1 so that the text after the last LF, even when empty, is a line too.
  while (pos <= text.size()) {
    auto nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
    ++physical;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (continuing) {
      auto first = line.find_first_not_of(" \t");
      // A continuation loses its leading blanks, so its hex bytes join directly behind the
      // previous comma.
      line = first == std::string::npos ? "" : line.substr(first);
    } else {
      // A logical line is numbered by its first physical line, so an error points to where the
      // value starts.
      startLine = physical;
    }
    current += line;
    // A line is continued only when it ends in a backslash and holds "=hex", so a string value
    // that ends in a backslash does not swallow the next line.
    continuing = !current.empty() && current.back() == '\\' && current.find("=hex") != std::string::npos;
    if (continuing) {
      current.pop_back();
      continue;
    }
    out.push_back(current);
    lineNumbers.push_back(startLine);
    current.clear();
  }
  return out;
}

std::optional<std::string> rootLongName(const std::string& name) {
  static const std::pair<const char*, const char*> shortNames[] = {
      {"HKCR", "HKEY_CLASSES_ROOT"}, {"HKCU", "HKEY_CURRENT_USER"}, {"HKLM", "HKEY_LOCAL_MACHINE"},
      {"HKU", "HKEY_USERS"},         {"HKPD", "HKEY_PERFORMANCE_DATA"}, {"HKCC", "HKEY_CURRENT_CONFIG"},
      {"HKDD", "HKEY_DYN_DATA"}};
  // The name is compared after upperAscii, so "hklm" and "hkey_local_machine" both give
  // HKEY_LOCAL_MACHINE.
  std::string up = upperAscii(name);
  for (const auto& n : rootKeyNames())
    if (n == up) return n;
  for (const auto& [s, l] : shortNames)
    if (up == s) return std::string(l);
  return std::nullopt;
}

// Reads a quoted string at s[pos] (the opening mark); pos ends behind it.
std::optional<std::string> readQuoted(const std::string& s, std::size_t& pos) {
  if (pos >= s.size() || s[pos] != '"') return std::nullopt;
  std::string out;
  for (++pos; pos < s.size(); ++pos) {
    if (s[pos] == '"') {
      ++pos;
      return out;
    }
    // A backslash takes the next character literally: backslash-mark gives a mark, and two
    // backslashes give one.
    if (s[pos] == '\\' && pos + 1 < s.size()) ++pos;
    out.push_back(s[pos]);
  }
  // The text ended without a closing mark.
  return std::nullopt;
}

std::optional<std::string> parseHexBytes(const std::string& s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) ++i;
    if (i >= s.size()) break;
    // Hex bytes are pairs of digits. After each pair, only a comma, blank, tab or the end may
    // follow, so "0a,1b" gives two bytes and "0a1b" fails. An empty text gives no bytes.
    if (i + 1 >= s.size() || !isxdigit(static_cast<unsigned char>(s[i])) ||
        !isxdigit(static_cast<unsigned char>(s[i + 1])))
      return std::nullopt;
    out.push_back(static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16)));
    i += 2;
    if (i < s.size() && s[i] != ',' && s[i] != ' ' && s[i] != '\t') return std::nullopt;
  }
  return out;
}

// Parses the data after "=": a string, dword:, hex:, hex(N): or "-".
std::optional<std::optional<RegValue>> parseData(const std::string& d) {
  // The outer nullopt means the data is not understood; an empty inner optional stands for "-",
  // which removes the value.
  if (d == "-") return std::optional<RegValue>();
  if (!d.empty() && d[0] == '"') {
    std::size_t pos = 0;
    auto str = readQuoted(d, pos);
    if (!str || d.find_first_not_of(" \t", pos) != std::string::npos) return std::nullopt;
    // String data keeps a terminating NUL, which the writer's plain-string test looks for.
    return std::optional<RegValue>(RegValue{REG_SZ, *str + '\0'});
  }
  std::string low = lowerAscii(d);
  if (low.rfind("dword:", 0) == 0) {
    std::string hex = d.substr(6);
    // At most eight hex digits keep the value within 32 bits. "dword:1" is stored little-endian as
    // the bytes 01 00 00 00.
    if (hex.empty() || hex.size() > 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return std::nullopt;
    unsigned long v = std::stoul(hex, nullptr, 16);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return std::optional<RegValue>(RegValue{REG_DWORD, bytes});
  }
  std::uint32_t type = REG_BINARY;
  std::size_t colon;
  if (low.rfind("hex:", 0) == 0) {
    colon = 3;
  } else if (low.rfind("hex(", 0) == 0 && (colon = low.find("):")) != std::string::npos) {
    std::string t = low.substr(4, colon - 4);
    if (t.empty() || t.size() > 8 || t.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
    type = static_cast<std::uint32_t>(std::stoul(t, nullptr, 16));
    colon += 1;
  } else {
    return std::nullopt;
  }
  auto bytes = parseHexBytes(d.substr(colon + 1));
  if (!bytes) return std::nullopt;
  return std::optional<RegValue>(RegValue{type, *bytes});
}

}  // namespace

namespace {

// Characters, not bytes: the lead bytes of the UTF-8 text.
std::size_t characters(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Whole megabytes, rounded down: 1 << 20 gives "1 MB".
std::string megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// Opens or creates the key at parts below root; an error text when a limit
// is passed. created counts the text of the keys created so far.
std::variant<RegKey*, std::string> openKey(RegKey& root, const std::vector<std::string>& parts,
                                           const RegLimits& limits, std::size_t& created) {
  // Depth and name lengths are checked before any key is made, so these two failures create
  // nothing.
  if (parts.size() > kMaxKeyDepth) return "key more than " + std::to_string(kMaxKeyDepth) + " levels deep";
  for (const auto& part : parts)
    if (characters(part) > limits.keyName)
      return "key name longer than " + std::to_string(limits.keyName) + " characters";
  RegKey* k = &root;
  // pathLength follows the length of the key's full path, root name included, as the writer prints
  // it.
  std::size_t pathLength = root.name().size();
  for (const auto& part : parts) {
    pathLength += 1 + part.size();
    // Only keys that do not exist yet add to created, so opening an existing key again costs
    // nothing. A new key "A" under HKEY_CURRENT_USER (17 characters) adds 19 + 7 = 26.
    if (!k->child(part)) {
      created += pathLength + 7;  // "[" path "]" and two line ends
      if (created > limits.newKeyText)
        return "the new keys would make the store larger than " + megabytes(limits.newKeyText);
    }
    k = &k->ensureChild(part);
  }
  return k;
}

}  // namespace

std::variant<std::monostate, RegParseError> applyRegText(const std::string& raw, RegistryTree& tree,
                                                         const RegLimits& limits) {
  // created is shared by every openKey call for this text, so the bound covers all the keys the
  // text creates together.
  std::size_t created = 0;
  std::vector<int> numbers;
  auto lines = logicalLines(decodeBytes(raw), numbers);
  std::size_t i = 0;
  while (i < lines.size() && lines[i].find_first_not_of(" \t") == std::string::npos) ++i;
  if (i >= lines.size() || (lines[i] != "REGEDIT4" && lines[i] != "Windows Registry Editor Version 5.00"))
    return RegParseError{i < lines.size() ? numbers[i] : 1, "not a registry file (no REGEDIT4 header)"};
  RegKey* key = nullptr;
  for (++i; i < lines.size(); ++i) {
    std::string line = lines[i];
    int n = numbers[i];
    auto first = line.find_first_not_of(" \t");
    // Blank lines and lines starting with ";" are skipped.
    if (first == std::string::npos || line[first] == ';') continue;
    line = line.substr(first);
    if (line[0] == '[') {
      // The last "]" closes the path, so a key name may itself hold "]".
      auto close = line.rfind(']');
      if (close == std::string::npos) return RegParseError{n, "key line without ]"};
      std::string path = line.substr(1, close - 1);
      // "[-path]" asks for removal. After it, key is cleared, so a value line needs a new key
      // header first.
      bool remove = !path.empty() && path[0] == '-';
      if (remove) path.erase(0, 1);
      auto bs = path.find('\\');
      auto root = rootLongName(path.substr(0, bs));
      if (!root) return RegParseError{n, "unknown root key in [" + path + "]"};
      // Without a backslash the path is the root alone, with no subkey parts.
      std::string rest = bs == std::string::npos ? "" : path.substr(bs + 1);
      if (remove) {
        // Removing a missing key, or a root alone, is silently ignored.
        tree.removeTree(*root, rest);
        key = nullptr;
        continue;
      }
      auto opened = openKey(*tree.root(*root), splitKeyPath(rest), limits, created);
      if (auto* e = std::get_if<std::string>(&opened)) return RegParseError{n, *e};
      key = std::get<RegKey*>(opened);
      continue;
    }
    std::string name;
    std::size_t pos = 0;
    // "@" is the default value, which is stored under the empty name.
    if (line[0] == '@') {
      pos = 1;
    } else {
      auto q = readQuoted(line, pos);
      if (!q) return RegParseError{n, "value line without a quoted name"};
      name = *q;
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size() || line[pos] != '=') return RegParseError{n, "value line without ="};
    std::string data = line.substr(pos + 1);
    while (!data.empty() && (data.back() == ' ' || data.back() == '\t')) data.pop_back();
    auto first2 = data.find_first_not_of(" \t");
    data = first2 == std::string::npos ? "" : data.substr(first2);
    // The checks run in this order, so a line outside any key that also has bad data is reported
    // as data not understood.
    if (characters(name) > limits.valueName)
      return RegParseError{n, "value name longer than " + std::to_string(limits.valueName) + " characters"};
    auto value = parseData(data);
    if (!value) return RegParseError{n, "value data not understood"};
    if (*value && (*value)->data.size() > limits.valueData)
      return RegParseError{n, "value data larger than " + megabytes(limits.valueData)};
    if (!key) return RegParseError{n, "value outside a key"};
    // An empty inner optional, from "=-", removes the value; removing a missing value is no error.
    if (*value) key->setValue(name, **value);
    else key->removeValue(name);
  }
  return std::monostate{};
}

}  // namespace tolvane
