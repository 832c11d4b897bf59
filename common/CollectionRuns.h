#pragma once
// How a collection file runs the jobs it collected: their names in the
// spool folder and the line that runs each. The assistant writes those
// lines; the converter reads which jobs a collection runs, so that
// Ghostscript may read them and no other file of the spool folder.
#include <string>
#include <vector>

#include "platform/Files.h"

namespace tolvane {

// "n.ps", the name of collected job n in the spool folder.
std::string collectedJobName(int n);

// "(" folder "n.ps) run", the folder a PostScript string: the line that runs
// collected job n. The folder ends with its separator (collectionFolder).
std::string collectionRunLine(const std::string& folder, int n);

// The collected jobs that the collection file's lines run, as paths in the
// spool folder, in order: only the lines that collectionRunLine writes for
// that folder count. A line longer than any such line is passed over unread.
std::vector<std::string> collectedJobsRun(const Files& files, const std::string& collectionFile,
                                          const std::string& spoolFolder);

}  // namespace tolvane
