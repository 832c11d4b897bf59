#include "Layout.h"

namespace tolvane {

std::string Layout::converterPath() const { return joinPath(installDir, kConverterName); }

std::string Layout::inSpoolFolder(const std::string& name) const { return joinPath(workingDir, name); }

std::string Layout::workingDirAsNamed() const { return workingDirFromEnvironment ? workingDir + "/" : workingDir; }

Layout layoutFor(const std::string& programFiles, const std::string& tolvaneWorkingDir) {
  Layout l;
  l.installDir = joinPath(programFiles, kInstallFolderName);
  l.workingDirFromEnvironment = !tolvaneWorkingDir.empty();
  l.workingDir = l.workingDirFromEnvironment ? tolvaneWorkingDir : l.installDir;
  return l;
}

Layout currentLayout(const Environment& env, WinFunc1& win) {
  return layoutFor(win.ProgramFilesDir(), env.get("TolvaneWorkingDir"));
}

std::string collectionFolder(const std::string& workingDir) { return joinPath(workingDir, ""); }

}  // namespace tolvane
