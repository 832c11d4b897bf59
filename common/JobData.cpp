/*
 * Classifies a job by its first kJobDataHeadBytes bytes, read as one part, and names unreadable
 * jobs kept for the user.
 */
#include "JobData.h"

#include "common/LineReader.h"

namespace tolvane {

JobData jobDataOf(const Files& files, const std::string& path) {
  LineReader in(files, path);
  bool ended = false;
  return jobDataOfHead(in.nextPart(ended, kJobDataHeadBytes).value_or(""));
}

JobData jobDataOfHead(std::string_view head) {
  // Only one leading Ctrl-D is passed over.
  if (!head.empty() && head[0] == '\x04') head.remove_prefix(1);
  if (head.starts_with("%PDF-")) return JobData::Pdf;
  if (head.starts_with("%!")) return JobData::PostScript;
  return JobData::Other;
}

std::string unknownJobName(int n) {
  // n = 2 gives "Druckauftrag (2).prn".
  return kUnknownJobStem + (n == 1 ? "" : " (" + std::to_string(n) + ")") + kUnknownJobExtension;
}

}  // namespace tolvane
