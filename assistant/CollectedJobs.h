#pragma once
// The jobs that multi-document mode collects: "1.ps", "2.ps", ... in the
// spool folder, and how they reach the user when no PDF was made of them.
#include <string>
#include <vector>

#include "common/CollectionRuns.h"
#include "platform/Files.h"

namespace tolvane {

// The numbers of the collected jobs that lie in the spool folder, in order:
// names of decimal digits without a leading zero, then ".ps" in any case.
std::vector<int> collectedJobsIn(const Files& files, const std::string& spoolDir);

// The folder "MultiDoc Aufträge" (or "MultiDoc Aufträge (2)", ...) that
// receives collected jobs no PDF was made of.
inline const std::string kRescueFolderName = "MultiDoc Aufträge";

struct RescuedJobs {
  std::string folder;         // where the jobs went; empty when none moved
  std::vector<int> left;      // the numbers that stay in the spool folder
};

// Moves the collected jobs with these numbers into a new folder of a free
// name in the output folder, keeping their numbers. Where the output folder
// lies on another file system or refuses a new folder, the folder is made in
// the spool folder instead. Nothing existing is written over.
RescuedJobs rescueCollectedJobs(const Files& files, const std::string& spoolDir, const std::vector<int>& numbers,
                      const std::string& outputDir);

// The one message that tells the user where the jobs are; why comes first.
std::string rescueMessage(const std::string& why, const RescuedJobs& rescued, const std::string& spoolDir);

}  // namespace tolvane
