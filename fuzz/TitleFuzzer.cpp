// The title of a print job: the line finder over the job as the assistant
// reads it from the spool folder, the title rule in both cut orders (bare
// titles and PostScript strings), and the file names that the assistant then
// builds from the job name.
#include <cstdint>

#include "FuzzSupport.h"
#include "base/Paths.h"
#include "base/Utf8.h"
#include "common/TitleRule.h"
#include "common/Layout.h"
#include "common/LineReader.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using namespace tolvane::fuzz;

namespace {

bool holdsTitle(const std::string& line, std::size_t& at) {
  for (at = 0; at + 5 <= line.size(); ++at) {
    bool same = true;
    for (std::size_t k = 0; k < 5 && same; ++k) same = (line[at + k] | 0x20) == "title"[k];
    if (same) return true;
  }
  return false;
}

// The first line that holds "title", from that word on: whole when it fits
// the window, else its head, cut at most a character short of the window.
void checkTitleLine(const std::string& job, const std::optional<std::string>& found, int linesWithout) {
  auto lines = splitCrLines(job);
  std::size_t i = 0, at = 0;
  while (i < lines.size() && !holdsTitle(lines[i], at)) ++i;
  require(linesWithout == static_cast<int>(i), "every line before the title line is told as one without", job);
  if (i == lines.size()) return require(!found, "no title line is found where no line holds the word", job);
  require(found.has_value(), "the title line is found", job);
  std::string expected = lines[i].substr(at);
  if (expected.size() <= kTitleWindow) return require(*found == expected, "the title line is the line from the word on", *found);
  require(expected.compare(0, found->size(), *found) == 0, "a long title line is the head of the line", *found);
  require(found->size() <= kTitleWindow && found->size() + 3 >= kTitleWindow, "a long title line fills the window",
          *found);
}

void checkName(const std::string& name, const std::string& what) {
  require(validUtf8(name), what + " is valid UTF-8", name);
  require(name.size() > 3 && name.ends_with(".ps"), what + " has a name before \".ps\"", name);
}

// What a job becomes on the desktop: the safe name, its numbered forms and
// their PDFs, and the name of a job set aside in the spool folder.
void checkFileNames(const std::string& jobName) {
  std::string safe = safeJobName(jobName);
  checkName(safe, "the safe job name");
  require(safe.find_first_of(std::string("\"/\0", 3)) == std::string::npos,
          "the safe job name holds no quotation mark, slash or NUL", safe);
  for (char32_t c : codePoints(safe))
    require(c >= 0x20 && (c < 0x7F || c > 0x9F) && c != 0x061C && c != 0x200E && c != 0x200F &&
                (c < 0x202A || c > 0x202E) && (c < 0x2066 || c > 0x2069),
            "the safe job name holds no control character and no bidirectional control", safe);
  std::string stem = safe.substr(0, safe.size() - 3);
  require(stem.size() <= kJobStemLimit, "the safe job name leaves room for the PDF's names", safe);
  for (int n : {1, 2, 10, 9999}) {
    std::string numbered = numberedJobName(stem, n);
    checkName(numbered, "a numbered job name");
    std::string pdf = numbered.substr(0, numbered.size() - 3) + ".pdf";
    require(pdf.size() + kConverterNameRoom <= kFileNameLimit, "a numbered job's PDF fits a file name", pdf);
    if (n > 1) require(numbered != numberedJobName(stem, 1), "a number gives a name of its own", numbered);
    std::string aside = numberedJobName(kSetAsidePrefix + stem, n);
    checkName(aside, "a set-aside job name");
    require(aside.size() <= kFileNameLimit, "a set-aside job name fits a file name", aside);
  }
}

void checkTitleRule(const std::string& line) {
  for (CutOrder order : {CutOrder::Single, CutOrder::Collecting}) {
    std::string name = jobNameFromTitleLine(line, order);
    checkName(name, "the job name");
    checkFileNames(name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string job = inScratch(kStep1FileName);
  std::string bytes = expandJob(data, size);
  writeFile(job, bytes);
  LinuxFiles files;
  LineReader in(files, job);
  int linesWithout = 0;
  auto line = findTitleLine(in, [&] { ++linesWithout; });
  checkTitleLine(bytes, line, linesWithout);
  if (line) checkTitleRule(*line);
  // The rule on its own, for any line the finder can hand it: a bare title
  // or a PostScript string.
  if (bytes.size() <= kTitleWindow) checkTitleRule(bytes);
  std::string decoded = decodePostScriptString(bytes);
  require(decoded.size() <= bytes.size(), "a decoded PostScript string is never longer than its text", bytes);
  require(validUtf8(utf8OrWindows1252(bytes)), "a title read as Windows-1252 where needed is valid UTF-8", bytes);
  return 0;
}
