/*
 * Edits mimeapps.list text line by line: splitLines cuts it at LF, each edit walks the lines while
 * tracking whether it is inside the default-applications group, and joinLines puts an LF after
 * every line. withDefaults drops the group's lines for the given types and puts its own after the
 * group's first header, or appends the group; withoutDefaults rewrites the group's lines that name
 * the id.
 */
#include "MimeApps.h"

#include <algorithm>

namespace tolvane {

namespace {

// The lines as written (a CR before the LF stays with its line); whether the
// text ended with a line feed.
std::vector<std::string> splitLines(const std::string& text, bool& endsWithLf) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    if (lf == std::string::npos) lf = text.size();
    out.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  // A final LF gives no empty last line, since the loop stops at the end: "a\n" gives one line,
  // and so does "a".
  endsWithLf = !text.empty() && text.back() == '\n';
  return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  // Every line gets an LF, so a list that did not end with one gains it here.
  for (const auto& l : lines) out += l + "\n";
  return out;
}

std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

bool isGroupHeader(const std::string& line) { return trimmed(line).starts_with("["); }

// The key of a "key=value" line; empty for any other line.
std::string keyOf(const std::string& line) {
  std::size_t eq = line.find('=');
  // A comment line starting with "#" has no key, even where it contains "=".
  return eq == std::string::npos || trimmed(line).starts_with("#") ? "" : trimmed(line.substr(0, eq));
}

std::vector<std::string> applications(const std::string& line) {
  std::vector<std::string> out;
  std::string value = line.substr(line.find('=') + 1);
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t semi = value.find(';', start);
    // Ids are split at ";" and trimmed, and empty pieces are dropped, so " a.desktop; ;b.desktop;"
    // gives two ids.
    std::string id = trimmed(value.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (!id.empty()) out.push_back(id);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return out;
}

}  // namespace

std::string withDefaults(const std::string& list, const std::vector<std::string>& types,
                         const std::string& desktopId) {
  bool endsWithLf = false;
  std::vector<std::string> in = splitLines(list, endsWithLf), out;
  std::vector<std::string> ours;
  for (const auto& t : types) ours.push_back(t + "=" + desktopId + ";");
  bool inGroup = false, placed = false;
  for (const std::string& line : in) {
    // Every header decides again: the lines are inside the group only after that exact header, and
    // outside after any other one.
    if (isGroupHeader(line)) inGroup = trimmed(line) == kDefaultApplications;
    // Old defaults for the types are dropped anywhere in the group, including in a second copy of
    // it.
    if (inGroup && std::find(types.begin(), types.end(), keyOf(line)) != types.end()) continue;
    out.push_back(line);
    // The new lines go right after the first header of the group only; a later copy of the group
    // only loses its lines.
    if (inGroup && !placed && isGroupHeader(line)) {
      out.insert(out.end(), ours.begin(), ours.end());
      placed = true;
    }
  }
  if (!placed) {
    // A blank line separates the appended group from a last line that is not blank; an empty list
    // gets just the header and the new lines.
    if (!out.empty() && !trimmed(out.back()).empty()) out.push_back("");
    out.push_back(kDefaultApplications);
    out.insert(out.end(), ours.begin(), ours.end());
  }
  return joinLines(out);
}

std::string withoutDefaults(const std::string& list, const std::string& desktopId) {
  bool endsWithLf = false;
  std::vector<std::string> in = splitLines(list, endsWithLf), out;
  bool inGroup = false;
  for (const std::string& line : in) {
    if (isGroupHeader(line)) inGroup = trimmed(line) == kDefaultApplications;
    // Only key lines inside the group are looked at; for any other line ids stays empty and the
    // line is kept unchanged.
    std::vector<std::string> ids = inGroup && !keyOf(line).empty() ? applications(line) : std::vector<std::string>{};
    if (std::find(ids.begin(), ids.end(), desktopId) == ids.end()) {
      out.push_back(line);
      continue;
    }
    std::erase(ids, desktopId);
    if (ids.empty()) continue;
    // The key is kept but not the spacing, with ";" after each remaining id: "x= a.desktop;ours;b"
    // becomes "x=a.desktop;b;".
    std::string kept = keyOf(line) + "=";
    for (const auto& id : ids) kept += id + ";";
    out.push_back(kept);
  }
  std::string text = joinLines(out);
  if (!endsWithLf && !text.empty()) text.pop_back();  // as it ended
  return text;
}

}  // namespace tolvane
