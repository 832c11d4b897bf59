#pragma once
// The PDF reader of this build (tolvane-pdf), which the tests' PdfDocuments
// start as the programs start the one beside them.
#include <string>

#include "platform/linux/LinuxPdfDocuments.h"

namespace tolvane::test {

inline std::string builtPdfReader() { return std::string(TOLVANE_BUILD_DIR) + "/platform/tolvane-pdf"; }

inline LinuxPdfDocuments builtPdfDocuments() { return LinuxPdfDocuments(builtPdfReader()); }

}  // namespace tolvane::test
