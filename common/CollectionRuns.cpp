/*
 * Finds the collected jobs that a collection file runs. Each whole line is matched against the
 * exact line that collectionRunLine writes for that folder. numberRun takes the job number out of
 * a candidate line, and the line rebuilt from that number must equal the line read. Lines are read
 * in parts no longer than the longest acceptable line plus one.
 */
#include "CollectionRuns.h"

#include <algorithm>

#include "common/Layout.h"
#include "common/LineReader.h"
#include "common/PdfMarks.h"

namespace tolvane {

namespace {

const std::string kRunTail = ".ps) run";
// Nine digits stay below 2^31, so std::stoi cannot overflow.
constexpr std::size_t kMostDigits = 9;

// The number of a run line's job; 0 when the line runs no collected job of
// the folder.
int numberRun(const std::string& line, const std::string& head) {
  if (!line.starts_with(head) || !line.ends_with(kRunTail)) return 0;
  const std::string digits = line.substr(head.size(), line.size() - head.size() - kRunTail.size());
  // A leading zero is refused, so "007.ps" is no job 7.
  if (digits.empty() || digits.size() > kMostDigits || digits[0] == '0') return 0;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  return std::stoi(digits);
}

}  // namespace

std::string collectedJobName(int n) { return std::to_string(n) + ".ps"; }

std::string collectionRunLine(const std::string& folder, int n) {
  return "(" + postScriptEscaped(folder) + collectedJobName(n) + ") run";
}

std::vector<std::string> collectedJobsRun(const Files& files, const std::string& collectionFile,
                                          const std::string& spoolFolder) {
  const std::string folder = collectionFolder(spoolFolder);
  const std::string head = "(" + postScriptEscaped(folder);
  const std::size_t longest = head.size() + kMostDigits + kRunTail.size();
  std::vector<std::string> jobs;
  LineReader in(files, collectionFile);
  bool ended = true, whole = true;
  // A part of longest + 1 bytes can't be a whole acceptable line, so longer lines never count.
  while (auto part = in.nextPart(ended, longest + 1)) {
    // A part counts only when the part before it ended its line and it ends its own, so no piece
    // of a long line is taken.
    const bool wholeLine = whole && ended;
    whole = ended;
    if (!wholeLine) continue;
    if (int n = numberRun(*part, head); n > 0 && collectionRunLine(folder, n) == *part)
      jobs.push_back(folder + collectedJobName(n));
  }
  return jobs;
}

}  // namespace tolvane
