// A job as the CUPS backend reads it from CUPS, as root: through the title
// filter (its %%Title: header line made readable) and the watch on its end
// (JobEnd.h). Only the first title line of the header may change, into a
// line of valid UTF-8 without control characters; every other byte passes
// as it came, a PDF byte for byte; and the watch's verdict is the verdict on
// the bytes that passed. The job's title argument and the document name in
// the options (the first line of the input, "name|document") are chosen as
// the backend chooses them, into valid UTF-8 without control characters.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "common/JobData.h"
#include "cups/CupsTitle.h"
#include "cups/JobEnd.h"
#include "cups/TitleFilter.h"

using namespace tolvane;
using namespace tolvane::fuzz;

namespace {

bool plainText(const std::string& text) {
  if (!validUtf8(text)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return false;
  }
  return true;
}

// The job read through the filter and the watch, as HandOver reads it.
std::string filtered(const std::string& job, const std::map<std::string, std::string>& options, JobEnd& verdict) {
  std::istringstream in(job);
  TitleFilter filter(*in.rdbuf(), options);
  JobEndWatch watch(filter);
  std::istream through(&watch);
  std::ostringstream out;
  out << through.rdbuf();
  verdict = watch.verdict();
  return out.str();
}

// Where the two texts first differ.
std::size_t firstDifference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

void checkRewrite(const std::string& job, const std::string& out) {
  if (out == job) return;
  require(job.compare(0, 5, "%PDF-") != 0, "a PDF passes byte for byte", job);
  std::size_t at = firstDifference(job, out);
  std::size_t lineStart = job.rfind('\n', at == 0 ? 0 : at - 1);
  lineStart = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
  require(job.compare(lineStart, 8, "%%Title:") == 0, "only a title line changes", job);
  std::size_t inEnd = job.find('\n', lineStart), outEnd = out.find('\n', lineStart);
  require(inEnd != std::string::npos && outEnd != std::string::npos, "a changed title line has its line end", out);
  require(job.substr(inEnd) == out.substr(outEnd), "every byte after the title line passes as it came", out);
  std::string line = out.substr(lineStart, outEnd - lineStart);
  while (!line.empty() && line.back() == '\r') line.pop_back();
  require(line.compare(0, 9, "%%Title: ") == 0, "the title line keeps its tag", line);
  require(plainText(line), "the title line is valid UTF-8 without control characters", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = expandJob(data, size);
  std::size_t firstLine = input.find('\n');
  const std::string head = firstLine == std::string::npos ? input : input.substr(0, firstLine);
  const std::string job = firstLine == std::string::npos ? "" : input.substr(firstLine + 1);
  const std::size_t bar = head.find('|');
  const std::string title = head.substr(0, bar);
  std::map<std::string, std::string> options;
  if (bar != std::string::npos) options["document-name-supplied"] = head.substr(bar + 1);

  JobEnd verdict = JobEnd::NotJudged;
  const std::string out = filtered(job, options, verdict);
  checkRewrite(job, out);
  const std::string bytesHead = out.substr(0, kJobDataHeadBytes);
  require(verdict == judgeJobEnd(bytesHead, out), "the watch judges the bytes that passed", out);
  require(plainText(chooseJobTitle(title, options)), "the job's title is plain text", title);
  require(plainText(titleNote(chooseJobTitle(title, options))), "the title note is plain text", title);
  require(titleNote(chooseJobTitle(title, options)).size() <= 1024, "the title note fits its bound", title);
  require(plainText(decodeTitle(head)), "a decoded title is plain text", head);
  return 0;
}
