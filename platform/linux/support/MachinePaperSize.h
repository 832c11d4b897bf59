#pragma once
// The paper size this machine is set up for, from /etc/papersize.
#include <string>

namespace tolvane {

inline const std::string kPapersizeFile = "/etc/papersize";

// The PPD page size that the file names (pageSizeFromPapersize, base/PaperSize.h),
// read from its first 4 KB; A4 when the file is missing or can't be read.
std::string pageSizeOfMachine(const std::string& papersizeFile = kPapersizeFile);

}  // namespace tolvane
