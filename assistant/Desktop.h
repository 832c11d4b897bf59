#pragma once
// Where named jobs go: the desktop folder kept in the registry, or the folder
// in "TolvaneOutputDir".
#include <string>

#include "common/Registery1.h"
#include "platform/Environment.h"
#include "platform/Files.h"

namespace tolvane {

inline const std::string kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The user's desktop folder as the XDG user-dirs file names it, else
// $HOME/Desktop.
std::string xdgDesktopDir(const Files& files, const Environment& env);

// Writes the XDG desktop folder into the registry's "Desktop" value where the
// key or the value is missing, and creates the folder. Nothing is changed
// where the value exists.
void seedDesktopFolder(Registery1& registry, const Files& files, const Environment& env);

// The output folder with its trailing separator; a relative one lies in
// workingDir, as it would from the current folder.
std::string outputDirFor(Registery1& registry, const Environment& env, const std::string& workingDir);

}  // namespace tolvane
