#include "SpoolProtocol.h"

#include "JobData.h"
#include "LineReader.h"
#include "TitleRule.h"
#include "base/TextCase.h"
#include "platform/UserFolders.h"

namespace tolvane {

std::string portNameIn(const std::string& programFiles) { return joinPath(programFiles, kPortPath); }

bool endsWithPortMark(const std::string& portName) {
  std::string lower = lowerText(portName);
  return lower.size() >= kPortMark.size() &&
         lower.compare(lower.size() - kPortMark.size(), kPortMark.size(), kPortMark) == 0;
}

namespace {

// The folders of the user with this home, where XDG_DATA_HOME is not moved.
UserFolders foldersOfHome(const std::string& home) {
  UserFolders folders;
  folders.home = home;
  folders.data = joinPath(home, ".local/share");
  return folders;
}

}  // namespace

std::string registryStoreOfHome(const std::string& home) { return defaultRegistryStore(foldersOfHome(home)); }

std::string programFilesOfHome(const std::string& home) { return defaultProgramFiles(foldersOfHome(home)); }

bool holdsStopSentinel(const Files& files, const std::string& path) {
  auto before = files.stamp(path);
  // The request is PostScript; a PDF is a document whatever lines it holds.
  if (jobDataOf(files, path) == JobData::Pdf) return false;
  LineReader in(files, path);
  auto line = findTitleLine(in);
  in.close();
  return before && line && jobNameFromTitleLine(*line) == kStopJobName && files.stamp(path) == before;
}

}  // namespace tolvane
