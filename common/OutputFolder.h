#pragma once
// Where named jobs go: the desktop folder kept in the registry, or the folder
// in "TolvaneOutputDir".
#include <string>

#include "common/Registery1.h"
#include "platform/Environment.h"
#include "platform/Files.h"

namespace tolvane {

inline const std::string kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Writes the user's desktop folder into the registry's "Desktop" value where
// the key or the value is missing, and creates the folder. Nothing is
// changed where the value exists.
void seedDesktopFolder(Registery1& registry, const Files& files, const std::string& userDesktop);

// The output folder, worked out anew for each job: "TolvaneOutputDir", else
// the registry's desktop folder. A relative one lies in workingDir, as it
// would from the current folder; an empty one is the root folder.
std::string outputDirFor(Registery1& registry, const Environment& env, const std::string& workingDir);

}  // namespace tolvane
