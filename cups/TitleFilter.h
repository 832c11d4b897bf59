#pragma once
// A job read through this buffer has its %%Title: header line rewritten
// (rewriteTitleLine) and every other byte as it came. Only the header
// comments are looked at: up to %%EndComments, the first line that is no
// comment, or a bound in lines and bytes. A PDF job (its data starts with
// "%PDF-") comes through byte for byte as the application sent it.
#include <map>
#include <streambuf>
#include <string>

namespace tolvane {

class TitleFilter : public std::streambuf {
 public:
  static constexpr std::size_t kMaxHeaderLines = 200, kMaxHeaderBytes = 64 * 1024;
  TitleFilter(std::streambuf& source, std::map<std::string, std::string> options)
      : source_(source), options_(std::move(options)) {}

 protected:
  int_type underflow() override;

 private:
  void readHeader();
  std::streambuf& source_;
  std::map<std::string, std::string> options_;
  bool headerRead_ = false;
  std::string pending_;  // what is served before reading on
  char buffer_[65536];
};

}  // namespace tolvane
