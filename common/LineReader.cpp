#include "LineReader.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

// Only a plain file is opened: a named pipe or a device put where a job is
// expected would block the reader, or never end.
LineReader::LineReader(const Files& files, const std::string& path) {
  if (auto r = files.resolve(path); r && files.isFile(*r)) file_ = std::fopen(r->c_str(), "rb");
  if (file_) buffer_.resize(kBufferSize);
}

LineReader::~LineReader() { close(); }

void LineReader::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  pos_ = end_ = 0;
}

// True when unread bytes are in the buffer.
bool LineReader::fill() {
  if (pos_ < end_) return true;
  if (!file_) return false;
  pos_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  return end_ > 0;
}

int LineReader::peek() { return fill() ? static_cast<unsigned char>(buffer_[pos_]) : EOF; }

void LineReader::skipLf() {
  if (peek() == '\n') ++pos_;
}

std::optional<std::string> LineReader::nextPart(bool& ended, std::size_t limit) {
  ended = false;
  if (!fill()) return std::nullopt;
  limit = std::max<std::size_t>(limit, 1);
  std::string part;
  while (part.size() < limit && fill()) {
    const char* from = buffer_.data() + pos_;
    std::size_t n = std::min(end_ - pos_, limit - part.size());
    if (auto* cr = static_cast<const char*>(std::memchr(from, '\r', n))) {
      part.append(from, cr);
      pos_ += static_cast<std::size_t>(cr - from) + 1;
      skipLf();
      ended = true;
      return part;
    }
    part.append(from, n);
    pos_ += n;
  }
  // The part is full or the file is at its end: a line ending right here
  // belongs to this part.
  int c = peek();
  if (c == '\r') {
    ++pos_;
    skipLf();
  }
  ended = c == '\r' || c == EOF;
  return part;
}

std::optional<std::string> LineReader::next() {
  bool ended = false;
  auto line = nextPart(ended, kBufferSize);
  while (line && !ended) {
    auto more = nextPart(ended, kBufferSize);
    if (!more) break;
    *line += *more;
  }
  return line;
}

}  // namespace tolvane
