/*
 * Line files over the abstract primitives: writeLines ends every line, the last too, with CR LF
 * for writeText; readLines splits readAll's bytes.
 */
#include "Files.h"

namespace tolvane {

Status Files::writeLines(const std::string& path, const std::vector<std::string>& lines) const {
  std::string bytes;
  for (const auto& l : lines) bytes += l + "\r\n";
  return writeText(path, bytes);
}

std::optional<std::vector<std::string>> Files::readLines(const std::string& path) const {
  auto data = readAll(path);
  if (!data) return std::nullopt;
  return splitCrLines(*data);
}

}  // namespace tolvane
