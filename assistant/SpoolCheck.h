#pragma once
// The spool-file check of the old-Windows route: copies the job line by line
// and removes the first Ctrl-T from the first of lines 1 to 109 that holds
// one, noting the result in "w9x.log".
#include <string>

#include "platform/Files.h"

namespace tolvane {

// Source and target are names in folder. False when the source can't be
// read or the target or log can't be written; then the source stays.
bool CheckSpoolFile(const Files& files, const std::string& folder, const std::string& source,
                    const std::string& target);

}  // namespace tolvane
