#pragma once
// PdfDocuments through the PDF reader, tolvane-pdf (platform/linux/pdf): a
// program of ours that does libqpdf's work, started for each call with an
// argument vector, under a memory and a time limit. A document that would
// take more (a small file can unpack into gigabytes) ends the reader, and
// the call fails as it does for any document that can't be read; this
// process holds no more of it than the reader's short answer.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/PdfDocuments.h"
#include "platform/linux/LinuxClock.h"

namespace tolvane {

// What the reader may take. A PDF of some hundred megabytes and thousands of
// pages needs a fraction of it (README: "The PDF reader").
struct PdfReaderLimits {
  std::size_t memoryBytes = std::size_t{1} << 30;  // its address space: 1 GiB
  int readMs = 60 * 1000;                          // a title, the facts, a check
  int rewriteMs = 300 * 1000;                      // a rewrite and the check of what it wrote
};

class LinuxPdfDocuments : public PdfDocuments {
 public:
  // Whether the reader's address space is limited. Not in a build with
  // AddressSanitizer (scripts/test-sanitized.sh): its shadow memory alone
  // reserves terabytes of address space, and a reader so built can't start
  // under the limit; it runs there with the time limit alone.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool kMemoryBounded = false;
#elif defined(__has_feature)
  static constexpr bool kMemoryBounded = !__has_feature(address_sanitizer);
#else
  static constexpr bool kMemoryBounded = true;
#endif

  // The reader at this path; its waits on the clock given, else the real one.
  explicit LinuxPdfDocuments(std::string reader, PdfReaderLimits limits = {}, Clock* clock = nullptr);
  Result<std::string> title(const std::string& path) const override;
  Result<PdfFacts> facts(const std::string& path) const override;
  Status rewrite(const std::string& from, const std::string& to, const PdfChanges& changes) const override;
  Status check(const std::string& path) const override;

 private:
  // The reader's answer to these arguments, or why there is none, as the
  // operation on the subject.
  Result<std::string> ask(const std::vector<std::string>& args, const std::string& input, int limitMs,
                          const std::string& operation, const std::string& subject) const;

  Clock& clock() const { return clock_ ? *clock_ : realClock_; }

  std::string reader_;
  PdfReaderLimits limits_;
  Clock* clock_;
  mutable LinuxClock realClock_;
};

}  // namespace tolvane
