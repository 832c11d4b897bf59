// tolvane-registry: the registry store from the command line.
//   tolvane-registry import FILE.reg   merges a file exported by the Windows
//                                      registry editor (or by export below)
//   tolvane-registry export            writes the whole store as REGEDIT4
//   tolvane-registry path              names the store's file
#include <iostream>

#include "base/RegFormat.h"
#include "common/RegistryImport.h"
#include "platform/linux/LinuxDiagnostics.h"
#include "platform/linux/LinuxEnvironment.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxRegistry.h"
#include "platform/linux/LinuxUserFolders.h"

using namespace tolvane;

int main(int argc, char** argv) {
  UserFolders folders = systemUserFolders();
  LinuxEnvironment env = LinuxEnvironment::fromProcess(folders);
  LinuxDiagnostics diagnostics;
  LinuxRegistry store(LinuxRegistry::defaultPath(env.get("TOLVANE_REGISTRY"), folders), diagnostics);
  std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "import" && argc == 3) {
    std::string error = importRegFile(LinuxFiles(), store, argv[2]);
    if (!error.empty()) std::cerr << error << std::endl;
    return error.empty() ? 0 : 1;
  }
  if (verb == "export" && argc == 2) {
    bool ok = store.view([](const RegistryTree& tree) { std::cout << toRegText(tree); });
    return ok ? 0 : 1;
  }
  if (verb == "path" && argc == 2) {
    std::cout << store.path() << std::endl;
    return 0;
  }
  std::cerr << "usage: tolvane-registry import FILE.reg | export | path" << std::endl;
  return 2;
}
