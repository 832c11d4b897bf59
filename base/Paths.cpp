/*
 * Splits and joins path texts at their last slash, and cuts bytes into lines ended by CR; each
 * function works on its argument alone.
 */
#include "Paths.h"

namespace tolvane {

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string baseName(const std::string& path) {
  auto p = path.find_last_of('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string dirName(const std::string& path) {
  auto p = path.find_last_of('/');
  if (p == std::string::npos) return ".";
  // A name directly under the root, such as "/etc", gives "/" rather than an empty text.
  return p == 0 ? "/" : path.substr(0, p);
}

std::vector<std::string> splitCrLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    auto cr = bytes.find('\r', start);
    if (cr == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, cr - start));
    start = cr + 1;
    // An LF right after a CR belongs to that line end. "a\r\nb\r" gives "a" and "b", with no empty
    // line after the final CR.
    if (start < bytes.size() && bytes[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace tolvane
