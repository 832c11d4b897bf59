#include "LineReader.h"

namespace tolvane {

LineReader::LineReader(const Files& files, const std::string& path) {
  if (auto r = files.resolve(path)) file_ = std::fopen(r->c_str(), "rb");
}

LineReader::~LineReader() { close(); }

void LineReader::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

std::optional<std::string> LineReader::next() {
  if (!file_) return std::nullopt;
  std::string line;
  int c;
  bool any = false;
  while ((c = std::getc(file_)) != EOF) {
    any = true;
    if (c == '\r') {
      int d = std::getc(file_);
      if (d != '\n' && d != EOF) std::ungetc(d, file_);
      return line;
    }
    line.push_back(static_cast<char>(c));
  }
  if (!any) return std::nullopt;
  return line;
}

}  // namespace tolvane
