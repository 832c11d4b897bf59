/*
 * Reads the registry entries that the Windows Ghostscript installer leaves and turns the last
 * version's DLL path into the console program's path, falling back to "gs" on the PATH.
 */
#include "GhostscriptLocator.h"

#include "base/TextCase.h"

namespace tolvane {

namespace {
const std::string kGsKey = "software\\afpl ghostscript";
}

std::string FindGhostscriptInRegistry(Registery1& registry) {
  // The default value reads as kNichtGefunden only when the key itself is missing.
  if (registry.RegRead("hklm", kGsKey, "") == kNichtGefunden) return kNichtGefunden;
  std::string list = registry.RegSubkeys("hklm", kGsKey);
  if (list.empty()) return "";  // no version below the key
  // The list's last character is dropped, and the version is what follows the last CR:
  // "7.04\r8.00\r" gives "8.00".
  list.pop_back();
  auto lastCr = list.rfind('\r');
  std::string version = lastCr == std::string::npos ? list : list.substr(lastCr + 1);
  std::string dll = registry.RegRead("hklm", kGsKey + "\\" + version, "gs_dll");
  if (dll == kNichtGefunden || dll.empty()) return "";
  auto at = findNoCase(dll, "gsdll32.dll");
  if (at == std::string::npos) return "";  // names no library we know
  // "C:\gs\bin\gsdll32.dll" becomes "C:\gs\bin\gswin32c.exe".
  return dll.substr(0, at) + "gswin32c.exe";
}

std::string FindGhostscript(Registery1& registry, const Processes& processes, const Files& files) {
  std::string found = FindGhostscriptInRegistry(registry);
  if (found != kNichtGefunden && !found.empty() && files.isFile(found)) return found;
  auto gs = processes.find("gs");
  return gs ? *gs : found;
}

}  // namespace tolvane
