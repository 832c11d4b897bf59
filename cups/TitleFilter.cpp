/*
 * Rewrites a job's title header line. On the first read readHeader collects the header lines into
 * pending_, rewriting the first %%Title: line. pending_ is served first and the source then
 * streams through buffer_ unchanged.
 */
#include "TitleFilter.h"

#include "CupsTitle.h"

namespace tolvane {

void TitleFilter::readHeader() {
  headerRead_ = true;
  bool titleDone = false;
  for (std::size_t lines = 0; lines < kMaxHeaderLines && pending_.size() < kMaxHeaderBytes; ++lines) {
    std::string line;
    int_type c;
    // A line that reaches the byte bound is cut there; lacking its "\n", it ends the header.
    while (line.size() < kMaxHeaderBytes && (c = source_.sbumpc()) != traits_type::eof()) {
      line += traits_type::to_char_type(c);
      if (line.back() == '\n') break;
    }
    // A PDF's first line is passed as read and no more header is looked at.
    if (lines == 0 && line.compare(0, 5, "%PDF-") == 0) {
      pending_ = std::move(line);
      break;
    }
    // Beyond the first line, any line not starting "%%" ends the header, and is itself passed
    // unchanged.
    bool last = line.empty() || line.back() != '\n' || (lines > 0 && line.compare(0, 2, "%%") != 0) ||
                line.compare(0, 14, "%%EndComments") == 0;
    // Only a complete title line is rewritten, and only the first.
    if (!titleDone && line.compare(0, 8, "%%Title:") == 0 && line.back() == '\n') {
      line = rewriteTitleLine(line, options_);
      titleDone = true;
    }
    pending_ += line;
    if (last) break;
  }
}

TitleFilter::int_type TitleFilter::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!headerRead_) {
    readHeader();
    // Empty input leaves pending_ empty and falls through to a source read, which gives eof.
    if (!pending_.empty()) {
      setg(pending_.data(), pending_.data(), pending_.data() + pending_.size());
      return traits_type::to_int_type(*gptr());
    }
  }
  std::streamsize n = source_.sgetn(buffer_, sizeof buffer_);
  if (n <= 0) return traits_type::eof();
  setg(buffer_, buffer_, buffer_ + n);
  return traits_type::to_int_type(*gptr());
}

}  // namespace tolvane
