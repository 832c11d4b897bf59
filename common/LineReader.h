#pragma once
// Reads a file as lines that end at CR or at CR LF, one line at a time, so
// that a large job is never held in memory as a whole.
#include <cstdio>
#include <optional>
#include <string>

#include "platform/Files.h"

namespace tolvane {

class LineReader {
 public:
  // The file is looked up without regard to case.
  LineReader(const Files& files, const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  bool isOpen() const { return file_ != nullptr; }
  // The next line without its ending; a lone LF stays inside the line. A
  // last line without an ending is a line too.
  std::optional<std::string> next();
  void close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace tolvane
