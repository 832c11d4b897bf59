#include "JobEnd.h"

#include "common/JobData.h"

namespace tolvane {

namespace {

const std::string_view kEndComment = "%%EOF";

// Whether the PostScript ends with a line "%%EOF", after which come only
// blanks, line ends, Ctrl-D and NULs.
bool endsWithEndComment(std::string_view tail) {
  std::size_t end = tail.find_last_not_of(std::string_view(" \t\r\n\f\x04\0", 8));
  if (end == std::string_view::npos) return false;
  std::string_view body = tail.substr(0, end + 1);
  if (!body.ends_with(kEndComment)) return false;
  std::size_t at = body.size() - kEndComment.size();
  return at == 0 || body[at - 1] == '\n' || body[at - 1] == '\r';
}

// Whether the whole of a short job is the start of PostScript or PDF and
// no more (nothing at all counts too).
bool onlyAStart(std::string_view head) {
  if (head.size() >= kJobDataHeadBytes) return false;
  if (head.starts_with('\x04')) head.remove_prefix(1);
  return std::string_view("%PDF-").starts_with(head) || std::string_view("%!").starts_with(head);
}

}  // namespace

JobEnd judgeJobEnd(std::string_view head, std::string_view tail) {
  if (onlyAStart(head)) return JobEnd::CutShort;
  if (tail.size() > kJobTailBytes) tail.remove_prefix(tail.size() - kJobTailBytes);
  switch (jobDataOfHead(head)) {
    case JobData::PostScript: return endsWithEndComment(tail) ? JobEnd::Whole : JobEnd::CutShort;
    case JobData::Pdf: return tail.find(kEndComment) != std::string_view::npos ? JobEnd::Whole : JobEnd::CutShort;
    case JobData::Other: return JobEnd::NotJudged;
  }
  return JobEnd::NotJudged;
}

JobEndWatch::int_type JobEndWatch::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  std::streamsize n = source_.sgetn(buffer_, sizeof buffer_);
  if (n <= 0) return traits_type::eof();
  std::string_view got(buffer_, static_cast<std::size_t>(n));
  if (head_.size() < kJobDataHeadBytes) head_ += got.substr(0, kJobDataHeadBytes - head_.size());
  if (got.size() >= kJobTailBytes) {
    tail_.assign(got.substr(got.size() - kJobTailBytes));
  } else {
    tail_ += got;
    if (tail_.size() > kJobTailBytes) tail_.erase(0, tail_.size() - kJobTailBytes);
  }
  setg(buffer_, buffer_, buffer_ + n);
  return traits_type::to_int_type(*gptr());
}

}  // namespace tolvane
