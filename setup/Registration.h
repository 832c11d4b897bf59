#pragma once
// What the installation registers and the removal deletes: the file
// association of ".ps" and ".prn", the uninstall entry and the assistant's
// autostart value, and the Linux desktop's files that stand beside them.
#include <string>
#include <vector>

#include "platform/UserFolders.h"

namespace tolvane {

inline const std::string kCommandKey = "Tolvane\\shell\\open\\command";
inline const std::string kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tolvane";
inline const std::string kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline const std::string kDisplayName = "Tolvane 1.1";

struct RegistryEntry {
  std::string root, key, valueName, data;
};

// The six entries, in the order in which they are written.
std::vector<RegistryEntry> registryEntries(const std::string& installDir);

// The keys that the removal deletes (root, key), in order: the uninstall
// entry, then the association from its deepest key up.
std::vector<std::pair<std::string, std::string>> registrationKeys();

// The desktop's files: the assistant's autostart entry, the converter's
// desktop entry, the MIME package that gives ".prn" a type, and the list of
// the user's default applications.
inline const std::string kAutostartFileName = "TolvaneA.desktop";
inline const std::string kDesktopFileName = "tolvane.desktop";
inline const std::string kPrnMimeType = "application/x-tolvane-prn";
inline const std::string kPostScriptMimeType = "application/postscript";

struct DesktopPaths {
  std::string autostart, application, mimeDir, mimePackage, mimeApps;
};
DesktopPaths desktopPathsFor(const UserFolders& folders);

}  // namespace tolvane
