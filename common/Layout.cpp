/*
 * Derives the installation folder, the spool folder and the converter's path from the
 * program-files folder and TolvaneWorkingDir, and recognises the collection file's numbered names.
 */
#include "Layout.h"

#include "base/TextCase.h"

namespace tolvane {

std::string Layout::converterPath() const { return joinPath(installDir, kConverterName); }

std::string Layout::inSpoolFolder(const std::string& name) const { return joinPath(workingDir, name); }

// Only a folder taken from the variable gets a trailing slash; the installation folder is named as
// it is.
std::string Layout::workingDirAsNamed() const { return workingDirFromEnvironment ? workingDir + "/" : workingDir; }

Layout layoutFor(const std::string& programFiles, const std::string& tolvaneWorkingDir) {
  Layout l;
  l.installDir = joinPath(programFiles, kInstallFolderName);
  // An empty value counts as an unset variable, so the spool folder falls back to the installation
  // folder.
  l.workingDirFromEnvironment = !tolvaneWorkingDir.empty();
  l.workingDir = l.workingDirFromEnvironment ? tolvaneWorkingDir : l.installDir;
  return l;
}

Layout currentLayout(const Environment& env, WinFunc1& win) {
  return layoutFor(win.ProgramFilesDir(), env.get("TolvaneWorkingDir"));
}

std::string collectionFileName(int n) {
  return n <= 1 ? kCollectionFileName : "MultiDoc (" + std::to_string(n) + ").ps";
}

bool isCollectionFileName(const std::string& name) {
  const std::string lower = lowerAscii(name), head = "multidoc (", tail = ").ps";
  if (lower == lowerAscii(kCollectionFileName)) return true;
  // Requires at least one character between "multidoc (" and ").ps".
  if (lower.size() <= head.size() + tail.size() || !lower.starts_with(head) || !lower.ends_with(tail)) return false;
  const std::string digits = lower.substr(head.size(), lower.size() - head.size() - tail.size());
  // At most nine digits and no leading zero, so "MultiDoc (02).ps" is not one.
  if (digits.size() > 9 || digits[0] < '1' || digits[0] > '9') return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  // collectionFileName(1) gives the plain name, so "MultiDoc (1).ps" is never one of the series.
  return digits != "1";  // the first is plain "MultiDoc.ps"
}

// Joining an empty name leaves the folder followed by its separator.
std::string collectionFolder(const std::string& workingDir) { return joinPath(workingDir, ""); }

}  // namespace tolvane
