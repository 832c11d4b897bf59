/*
 * Converts and compares UTF-8 text without regard to case. Pure ASCII text stays in a byte loop,
 * and only text with other bytes goes through Qt's Unicode case mapping.
 */
#include "TextCase.h"

#include <QString>
#include <algorithm>

namespace tolvane {

namespace {
bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
}  // namespace

std::string lowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string lowerText(std::string_view s) {
  // ASCII text skips the round trip through QString.
  if (isAscii(s)) return lowerAscii(s);
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toLower().toStdString();
}

std::string foldCase(std::string_view s) {
  if (isAscii(s)) return lowerAscii(s);
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toCaseFolded().toStdString();
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  // Texts that differ only in the case of ASCII letters match without any folding.
  if (a.size() == b.size() && lowerAscii(a) == lowerAscii(b)) return true;
  // Unicode folding of ASCII only lowers its letters, so two ASCII texts that failed the test
  // above cannot match.
  if (isAscii(a) && isAscii(b)) return false;
  return foldCase(a) == foldCase(b);
}

std::size_t findNoCase(std::string_view hay, std::string_view needle) {
  // lowerAscii keeps every byte in place, so the index found holds for hay itself.
  return lowerAscii(hay).find(lowerAscii(needle));
}

}  // namespace tolvane
