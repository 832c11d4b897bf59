// A .reg file imported into the registry store as `tolvane-registry import`
// does it: the whole file is checked first, and only a file without an error
// reaches the store. The store then holds what the file says over what it
// held (written as text and read back by the store itself), within the limits
// of Windows; after an error it is unchanged.
#include <cstdint>

#include "FuzzSupport.h"
#include "RegTrees.h"
#include "Silent.h"
#include "base/RegFormat.h"
#include "common/RegistryImport.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxRegistry.h"

using namespace tolvane;
using namespace tolvane::fuzz;

namespace {

// A store as the programs leave it: the desktop folder, Ghostscript, a port
// and a printer.
const std::string kStore =
    "REGEDIT4\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\r\n"
    "\"Desktop\"=\"/home/alice/Schreibtisch\"\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\AFPL Ghostscript\\7.04]\r\n"
    "\"GS_DLL\"=\"/usr/bin/gs\"\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports]\r\n"
    "\"/home/alice/.local/share/tolvane/programs/Tolvane/tolvane.ps\"=\"\"\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Tolvane]\r\n"
    "\"Port\"=\"/home/alice/.local/share/tolvane/programs/Tolvane/tolvane.ps\"\r\n"
    "\"Attributes\"=dword:00000040\r\n\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string storePath = inScratch("registry.reg"), regFile = inScratch("import.reg");
  std::string bytes(reinterpret_cast<const char*>(data), size);
  writeFile(storePath, kStore);
  writeFile(regFile, bytes);
  Silent diagnostics;
  LinuxRegistry store(storePath, diagnostics);
  std::string error = importRegFile(LinuxFiles(), store, regFile);

  RegistryTree scratch, expected;
  bool valid = std::holds_alternative<std::monostate>(applyRegText(bytes, scratch));
  require(valid == error.empty(), "a file is imported exactly when it reads without an error", error);
  if (!valid) {
    require(readFile(storePath) == kStore, "a file with an error leaves the store as it was", error);
    return 0;
  }
  require(std::holds_alternative<std::monostate>(applyRegText(kStore, expected, storeLimits())), "the store reads");
  applyRegText(bytes, expected);
  bool viewed = store.view([&](const RegistryTree& tree) {
    requireSameTree(expected.top(), tree.top(), "the store holds the file over what it held");
    requireWithinLimits(tree.top());
  });
  require(viewed, "the store reads after an import", diagnostics.last);
  return 0;
}
