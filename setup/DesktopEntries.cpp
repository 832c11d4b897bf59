/*
 * Writes and reads back the text of desktop entries and of a MIME package. The writers escape each
 * value as a desktop string; an Exec argument is first given doubled percent signs and, where
 * needed, shell-like quotes. The readers undo these steps in the reverse order: desktopEntryValue
 * finds a key's raw value in the [Desktop Entry] group, and desktopExecProgram removes the string
 * escapes, then the quoting, then the doubled percent signs.
 */
#include "DesktopEntries.h"

#include <vector>

namespace tolvane {

namespace {

// Splits on line feeds and drops one carriage return at each line's end. Text ending in "\n"
// yields a final empty line, and empty text yields one empty line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t lf = text.find('\n', start);
    std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  return out;
}

// A backslash at the very end is kept, and an unknown escape keeps both characters: "a\q" stays
// "a\q", while "a\sb" becomes "a b".
std::string unescapeString(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c != '\\' || i + 1 == value.size()) {
      out += c;
      continue;
    }
    char n = value[++i];
    switch (n) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: out += '\\'; out += n;
    }
  }
  return out;
}

// Each "%%" becomes "%", so "50%%" gives "50%".
std::string undoubledPercent(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == '%') ++i;
  }
  return out;
}

}  // namespace

std::string desktopString(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Example: "/opt/my dir" holds a blank and becomes "\"/opt/my dir\"". A backslash inside quotes is
// escaped, and desktopString then doubles it again, so "a\b" is written as four backslashes
// between the quotes.
std::string desktopExecArgument(const std::string& argument) {
  static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string arg;
  for (char c : argument) {
    arg += c;
    if (c == '%') arg += '%';
  }
  // An empty argument takes the quoted path below and becomes "", so the Exec value still carries
  // an argument.
  if (!arg.empty() && arg.find_first_of(reserved) == std::string::npos) return desktopString(arg);
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return desktopString(quoted + "\"");
}

std::optional<std::string> desktopExecProgram(const std::string& execValue) {
  const std::string exec = unescapeString(execValue);
  std::size_t i = exec.find_first_not_of(" \t");
  if (i == std::string::npos) return std::nullopt;
  std::string program;
  if (exec[i] != '"') {
    // Without a quote, the program runs up to the first blank or tab, or to the end of the value.
    program = exec.substr(i, exec.find_first_of(" \t", i) - i);
    return undoubledPercent(program);
  }
  for (++i; i < exec.size(); ++i) {
    char c = exec[i];
    if (c == '"') return undoubledPercent(program);
    if (c == '\\' && i + 1 < exec.size() && std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) c = exec[++i];
    program += c;
  }
  return std::nullopt;  // the quotation is not closed
}

// Only lines after a "[Desktop Entry]" header count, and the first matching key wins. Blanks
// before "=" and after it are trimmed, so "Name[de]" does not match "Name".
std::optional<std::string> desktopEntryValue(const std::string& entry, const std::string& key) {
  bool inGroup = false;
  for (const std::string& line : lines(entry)) {
    if (!line.empty() && line[0] == '[') {
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    std::size_t eq = line.find('=');
    if (!inGroup || eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (name != key) continue;
    std::size_t start = line.find_first_not_of(" \t", eq + 1);
    return start == std::string::npos ? "" : line.substr(start);
  }
  return std::nullopt;
}

std::string autostartEntry(const std::string& name, const std::string& assistantPath) {
  return "[Desktop Entry]\nType=Application\nName=" + desktopString(name) +
         "\nExec=" + desktopExecArgument(assistantPath) +
         "\nTerminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
}

std::string converterEntry(const std::string& comment, const std::string& converterPath,
                           const std::string& mimeTypes) {
  // " %f" is appended after the quoting, so it stays a field code rather than becoming "%%f".
  return "[Desktop Entry]\nType=Application\nName=Tolvane\nComment=" + desktopString(comment) +
         "\nExec=" + desktopExecArgument(converterPath) + " %f\nMimeType=" + mimeTypes +
         "\nTerminal=false\nNoDisplay=true\n";
}

std::string prnMimePackage(const std::string& prnType, const std::string& postScriptType) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + prnType + "\">\n"
         "    <comment>PostScript-Druckdatei</comment>\n"
         "    <sub-class-of type=\"" + postScriptType + "\"/>\n"
         "    <glob pattern=\"*.prn\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

}  // namespace tolvane
