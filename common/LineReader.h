#pragma once
// Reads a file as lines that end at CR or at CR LF, a line or a bounded part
// of a line at a time, so that a large job is never held in memory as a
// whole.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace tolvane {

class LineReader {
 public:
  // The file is looked up without regard to case; anything but a plain file
  // (a named pipe, a device, a folder) reads as missing.
  LineReader(const Files& files, const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  bool isOpen() const { return file_ != nullptr; }
  // The next part of the current line, at most limit bytes (at least one),
  // without the line's ending; a lone LF stays inside the line. A line longer
  // than the limit comes in several parts, and ended says whether this part
  // is the last of its line. nullopt at the end of the file.
  std::optional<std::string> nextPart(bool& ended, std::size_t limit);
  // The next whole line, however long: for readers that need every line
  // whole, such as a check that rewrites the file. A last line without an
  // ending is a line too.
  std::optional<std::string> next();
  void close();

 private:
  bool fill();
  int peek();
  void skipLf();

  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, end_ = 0;
};

}  // namespace tolvane
