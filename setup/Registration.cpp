/*
 * Builds the registration data from constants and the installation folder: the registry entries to
 * write, the keys to delete, and the desktop's file paths under the user's config and data
 * folders.
 */
#include "Registration.h"

#include "base/Paths.h"

namespace tolvane {

std::vector<RegistryEntry> registryEntries(const std::string& installDir) {
  // The association's command quotes the converter's path and passes the file as "%1", so a path
  // with spaces stays one argument.
  return {
      {"HKCR", ".ps", "", "Tolvane"},
      {"HKCR", ".prn", "", "Tolvane"},
      {"HKCR", kCommandKey, "", "\"" + joinPath(installDir, "Tolvane") + "\" \"%1\""},
      {"HKLM", kUninstallKey, "UninstallString", joinPath(installDir, "uninstall")},
      {"HKLM", kUninstallKey, "DisplayName", kDisplayName},
      {"HKLM", kRunKey, "TolvaneA", joinPath(installDir, "TolvaneA")},
  };
}

std::vector<std::pair<std::string, std::string>> registrationKeys() {
  return {{"HKLM", kUninstallKey},          {"HKCR", kCommandKey}, {"HKCR", "Tolvane\\shell\\open"},
          {"HKCR", "Tolvane\\shell"},       {"HKCR", "Tolvane"},   {"HKCR", ".ps"},
          {"HKCR", ".prn"}};
}

DesktopPaths desktopPathsFor(const UserFolders& folders) {
  DesktopPaths d;
  d.autostart = joinPath(folders.config, "autostart/" + kAutostartFileName);
  d.application = joinPath(folders.data, "applications/" + kDesktopFileName);
  d.mimeDir = joinPath(folders.data, "mime");
  d.mimePackage = joinPath(d.mimeDir, "packages/tolvane-prn.xml");
  d.mimeApps = joinPath(folders.config, "mimeapps.list");
  return d;
}

}  // namespace tolvane
