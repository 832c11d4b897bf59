#include "CupsTitle.h"

#include "base/Utf8.h"
#include "common/SpoolProtocol.h"

namespace tolvane {

namespace {

const std::string kTitleTag = "%%Title:";

// The title's bytes as text, decoded as the print command's route decodes a
// title line (common/TitleRule.h): UTF-8 where they are, else Windows-1252.
// Control characters (C0, DEL, C1) become blanks.
std::string cleaned(const std::string& bytes) {
  const std::string text = utf8OrWindows1252(bytes);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c < 0x20 || c == 0x7F || c1) {
      out += ' ';
      i += c1 ? 1 : 0;
    } else {
      out += text[i];
    }
  }
  return trimmed(out);
}

}  // namespace

std::string decodeTitle(const std::string& value) {
  std::string v = trimmed(value);
  if (v.size() < 2 || v.front() != '(') return cleaned(v);
  std::string inner = v.substr(1);
  // The closing parenthesis is the last character; an escaped one is the title's.
  if (inner.back() == ')' && !(inner.size() >= 2 && inner[inner.size() - 2] == '\\' &&
                               (inner.size() < 3 || inner[inner.size() - 3] != '\\')))
    inner.pop_back();
  return cleaned(postScriptStringText(inner));
}

namespace {

// Samba hands a Windows client's job to CUPS as "smbprn.00000012 Dokument":
// its spool number, a blank, the document's name. The name is the title;
// the number alone names nothing.
std::string withoutSambaNumber(const std::string& title) {
  const std::string prefix = "smbprn.";
  if (title.compare(0, prefix.size(), prefix) != 0) return title;
  std::size_t end = prefix.size();
  while (end < title.size() && title[end] >= '0' && title[end] <= '9') ++end;
  if (end == prefix.size() || (end < title.size() && title[end] != ' ')) return title;
  return trimmed(title.substr(end));
}

// The title, or instead of a placeholder the document's name as submitted.
std::string orSuppliedName(const std::string& given, const std::map<std::string, std::string>& options) {
  const std::string title = withoutSambaNumber(given);
  if (!isPlaceholderTitle(title)) return title;
  auto supplied = options.find("document-name-supplied");
  if (supplied == options.end()) return title;
  std::string name = withoutSambaNumber(cleaned(supplied->second));
  return isPlaceholderTitle(name) ? title : name;
}

}  // namespace

std::string chooseTitle(const std::string& value, const std::map<std::string, std::string>& options) {
  return orSuppliedName(decodeTitle(value), options);
}

std::string chooseJobTitle(const std::string& title, const std::map<std::string, std::string>& options) {
  return orSuppliedName(cleaned(title), options);
}

std::string titleNote(const std::string& title) { return cutUtf8(title, kJobTitleTagLimit); }

std::string rewriteTitleLine(const std::string& line, const std::map<std::string, std::string>& options) {
  if (line.compare(0, kTitleTag.size(), kTitleTag) != 0) return line;
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
  std::string value = line.substr(kTitleTag.size(), end - kTitleTag.size());
  return kTitleTag + " " + chooseTitle(value, options) + line.substr(end);
}

}  // namespace tolvane
