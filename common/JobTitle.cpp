#include "JobTitle.h"

#include "base/Utf8.h"
#include "common/JobData.h"
#include "common/LineReader.h"
#include "common/SpoolProtocol.h"
#include "common/TitleRule.h"

namespace tolvane {

namespace {

// Blanks and line ends at either end say nothing.
constexpr std::string_view kBlanks = " \t\r\n";

}  // namespace

std::string pdfJobTitle(const Files& files, const PdfDocuments& pdf, const std::string& path) {
  if (auto own = pdf.title(path)) {
    std::string title = trimmed(*own, kBlanks);
    if (!isPlaceholderTitle(title)) return title;
  }
  // The note is the spooler's; whoever wrote it, it only ever becomes a
  // name through the title rule.
  auto noted = files.tag(path, kJobTitleTag);
  std::string title = noted ? trimmed(utf8OrWindows1252(noted->substr(0, kJobTitleTagLimit)), kBlanks) : "";
  // A placeholder still says where the job came from ("(stdin)": a pipe),
  // and names it as it names a PostScript job: without its parentheses.
  if (isPlaceholderTitle(title) && title.size() >= 2 && title.front() == '(' && title.back() == ')')
    return title.substr(1, title.size() - 2);
  return title;
}

std::string documentTitle(const Files& files, const PdfDocuments& pdf, const std::string& path) {
  if (jobDataOf(files, path) == JobData::Pdf) return pdfJobTitle(files, pdf, path);
  LineReader in(files, path);
  auto line = findTitleLine(in);
  return line ? titleOfTitleLine(*line) : "";
}

std::optional<JobName> jobNameOf(const Files& files, const PdfDocuments& pdf, const std::string& path, CutOrder order,
                                 const std::function<void()>& lineWithoutTitle) {
  const JobData data = jobDataOf(files, path);
  if (data == JobData::Pdf) return JobName{jobNameFromTitle(pdfJobTitle(files, pdf, path), order), true};
  LineReader in(files, path);
  if (auto line = findTitleLine(in, lineWithoutTitle)) return JobName{jobNameFromTitleLine(*line, order)};
  if (data != JobData::Other) return JobName{kFallbackJobName};
  return std::nullopt;
}

}  // namespace tolvane
