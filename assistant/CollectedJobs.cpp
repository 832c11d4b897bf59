/*
 * Finds the collected jobs in the spool folder by name, moves a chosen set of them into a fresh
 * rescue folder, and words the message that says where they went. collectedJobsIn filters the
 * folder's entries through numberOf. rescueCollectedJobs asks newFolderIn for a folder, in the
 * output folder only when it shares the spool folder's device, and renames each job into it.
 * rescueMessage reads the RescuedJobs that results.
 */
#include "CollectedJobs.h"

#include <algorithm>
#include <cerrno>

#include "base/TextCase.h"

namespace tolvane {

namespace {

// The number of a collected job's name, or 0.
int numberOf(const std::string& name) {
  // Four to twelve characters: "1.ps" at least, and at most nine digits, so std::stoi stays within
  // int; "12.PS" gives digits "12" and so 12.
  if (name.size() < 4 || name.size() > 12 || lowerAscii(name.substr(name.size() - 3)) != ".ps") return 0;
  const std::string digits = name.substr(0, name.size() - 3);
  // A leading zero is refused, so "01.ps" never shares a number with "1.ps".
  if (digits[0] < '1' || digits[0] > '9') return 0;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  return std::stoi(digits);
}

// A new folder of a free name in base: "MultiDoc Aufträge", then " (2)", ...
std::string newFolderIn(const Files& files, const std::string& base) {
  for (int n = 1; n < 1000; ++n) {
    std::string name = n == 1 ? kRescueFolderName : kRescueFolderName + " (" + std::to_string(n) + ")";
    Status made = files.createFolder(joinPath(base, name));
    if (made) return joinPath(base, name);
    // Only a taken name moves on to the next; any other failure ends the search with no folder.
    if (made.failure().errorNumber != EEXIST) return "";
  }
  return "";
}

bool sameFileSystem(const Files& files, const std::string& a, const std::string& b) {
  auto sa = files.stamp(a), sb = files.stamp(b);
  return sa && sb && sa->device == sb->device;
}

}  // namespace

std::vector<int> collectedJobsIn(const Files& files, const std::string& spoolDir) {
  std::vector<int> numbers;
  if (auto names = files.entries(spoolDir)) {
    for (const auto& name : *names)
      if (int n = numberOf(name); n > 0 && files.isFile(joinPath(spoolDir, name))) numbers.push_back(n);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());  // "1.ps" beside "1.PS"
  return numbers;
}

RescuedJobs rescueCollectedJobs(const Files& files, const std::string& spoolDir, const std::vector<int>& numbers,
                      const std::string& outputDir) {
  RescuedJobs h;
  h.left = numbers;
  if (numbers.empty()) return h;
  if (sameFileSystem(files, spoolDir, outputDir)) h.folder = newFolderIn(files, outputDir);
  if (h.folder.empty()) h.folder = newFolderIn(files, spoolDir);
  if (h.folder.empty()) return h;
  // Each job whose rename succeeds leaves left, so left ends with the numbers that stayed.
  std::erase_if(h.left, [&](int n) {
    return bool(files.rename(joinPath(spoolDir, collectedJobName(n)), joinPath(h.folder, collectedJobName(n))));
  });
  if (h.left.size() == numbers.size()) h.folder.clear();
  return h;
}

std::string rescueMessage(const std::string& why, const RescuedJobs& rescued, const std::string& spoolDir) {
  std::string text = why;
  if (!rescued.folder.empty())
    text += "\rDie gesammelten Druckaufträge liegen jetzt im Ordner \"" + rescued.folder + "\".";
  if (!rescued.left.empty()) {
    text += "\rNicht verschoben werden konnten im Ordner \"" + spoolDir + "\":";
    for (int n : rescued.left) text += " " + collectedJobName(n);
  }
  return text + "\rDie nächste Sammlung beginnt leer.";
}

}  // namespace tolvane
