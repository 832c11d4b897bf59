#pragma once
// A move to another file system, which no rename can do.
#include <string>

#include "base/Result.h"

namespace tolvane {

// Copies the regular file from into the folder dir as name and then removes
// from. The copy has no name until it is complete and on the disk, gets its
// name only where no file stands (in any case), and the source goes only
// when the copy has its name: at no moment is the job lost, and where a
// removal fails the copy is taken back.
Status moveAcrossFileSystems(const std::string& from, const std::string& dir, const std::string& name);

}  // namespace tolvane
