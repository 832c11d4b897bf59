#include "JobData.h"

#include "common/LineReader.h"

namespace tolvane {

JobData jobDataOf(const Files& files, const std::string& path) {
  LineReader in(files, path);
  bool ended = false;
  std::string head = in.nextPart(ended, 8).value_or("");
  if (!head.empty() && head[0] == '\x04') head.erase(0, 1);
  if (head.rfind("%PDF-", 0) == 0) return JobData::Pdf;
  if (head.rfind("%!", 0) == 0) return JobData::PostScript;
  return JobData::Other;
}

std::string unknownJobName(int n) {
  return kUnknownJobStem + (n == 1 ? "" : " (" + std::to_string(n) + ")") + kUnknownJobExtension;
}

}  // namespace tolvane
