#pragma once
// Whether a job came whole. A CUPS filter that fails part way (pstops on a
// comment line longer than it can hold) leaves the backend the head of the
// job and then the end of its input, as if that were all; delivered, such a
// stub became a blank PDF. PostScript through CUPS always ends with the
// "%%EOF" line that pstops writes last (a Ctrl-D and blanks may follow it);
// a PDF ends with "%%EOF" within its last kJobTailBytes bytes, where PDF
// readers look for it. Data that is neither (common/JobData.h) is not
// judged here: no converter reads it, and it is kept as it came.
#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace tolvane {

enum class JobEnd {
  Whole,
  CutShort,   // PostScript or PDF without its end, or no data at all
  NotJudged,  // neither PostScript nor PDF
};

inline constexpr std::size_t kJobTailBytes = 1024;
// Why a job cut short is not delivered, for CUPS's log.
inline const std::string kCutShortDetail =
    "its document came cut short (PostScript without its \"%%EOF\" line, a PDF without its \"%%EOF\", or "
    "nothing): a filter before the backend failed part way; CUPS keeps the document as it was submitted";

// The verdict on a job by its first bytes (at least kJobDataHeadBytes where
// it has them) and its last kJobTailBytes (all of it when it is shorter).
JobEnd judgeJobEnd(std::string_view head, std::string_view tail);

// Passes a job's bytes through as they come and keeps its head and its
// tail, so that the job can be judged once it has been read to its end.
class JobEndWatch : public std::streambuf {
 public:
  explicit JobEndWatch(std::streambuf& source) : source_(source) {}
  // The verdict on what has been read through it so far.
  JobEnd verdict() const { return judgeJobEnd(head_, tail_); }

 protected:
  int_type underflow() override;

 private:
  std::streambuf& source_;
  std::string head_, tail_;
  char buffer_[65536];
};

}  // namespace tolvane
