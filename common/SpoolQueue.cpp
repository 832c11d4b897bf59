/*
 * Converts between waiting-job numbers and file names, and picks the waiting jobs out of a folder
 * listing. queuedJobNumber is the only parser, and its 0 means "no waiting job", so a name it
 * rejects is neither listed by queuedJobs nor accepted by isSpoolJobName.
 */
#include "SpoolQueue.h"

#include <algorithm>

#include "base/TextCase.h"

namespace tolvane {

std::string queuedJobName(const std::string& spoolFileName, std::uint64_t number) {
  return spoolFileName + "." + std::to_string(number);
}

std::uint64_t queuedJobNumber(const std::string& spoolFileName, const std::string& name) {
  const std::size_t head = spoolFileName.size() + 1;
  // There must be at least one digit after the dot and at most twelve, so "tolvane.ps." and a
  // thirteen-digit tail both give 0.
  if (name.size() <= head || name.size() > head + 12) return 0;
  if (lowerText(name.substr(0, head)) != lowerText(spoolFileName + ".")) return 0;
  // A leading zero is refused, so each number has exactly one name: "tolvane.ps.07" gives 0.
  if (name[head] == '0') return 0;
  std::uint64_t n = 0;
  for (std::size_t i = head; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + static_cast<std::uint64_t>(name[i] - '0');
  }
  return n < kQueuedNumberLimit ? n : 0;
}

std::vector<std::string> queuedJobs(const std::string& spoolFileName, const std::vector<std::string>& names) {
  std::vector<std::pair<std::uint64_t, std::string>> found;
  for (const std::string& name : names)
    if (std::uint64_t n = queuedJobNumber(spoolFileName, name)) found.emplace_back(n, name);
  // Pairs sort by number first, so "tolvane.ps.10" follows "tolvane.ps.9"; sorting by text would
  // put it first.
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  out.reserve(found.size());
  for (auto& [n, name] : found) out.push_back(std::move(name));
  return out;
}

bool isSpoolJobName(const std::string& spoolFileName, const std::string& name) {
  return lowerText(name) == lowerText(spoolFileName) || queuedJobNumber(spoolFileName, name) != 0;
}

}  // namespace tolvane
