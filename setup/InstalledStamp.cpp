/*
 * Records the distribution folder's programs and checks an installation against that record. Each
 * program gets one line giving its size, its modification time in nanoseconds and device:inode, or
 * "missing". installedFrom builds the record again and compares the whole text, so any replaced
 * file or other folder no longer matches.
 */
#include "InstalledStamp.h"

namespace tolvane {

namespace {

// What Setup copies; a file that is missing is recorded as missing.
const char* const kStampedPrograms[] = {"Tolvane", kConverterWindowProgram, "TolvaneA", kPdfReaderProgram, "Setup"};

}  // namespace

std::string distributionStamp(const Files& files, const std::string& distDir) {
  std::string record = "from " + distDir + "\n";
  for (const char* name : kStampedPrograms) {
    std::optional<FileStamp> s = files.stamp(joinPath(distDir, name));
    record += std::string(name) + " ";
    record += s ? std::to_string(s->size) + " " + std::to_string(s->modifiedNs) + " " + std::to_string(s->device) +
                      ":" + std::to_string(s->inode)
                : "missing";
    record += "\n";
  }
  return record;
}

bool installedFrom(const Files& files, const std::string& installDir, const std::string& distDir) {
  Result<std::string> record = files.readAll(joinPath(installDir, kInstalledStampName));
  // A record that is absent or can't be read counts as not matching.
  return record && *record == distributionStamp(files, distDir);
}

Status writeInstalledStamp(const Files& files, const std::string& installDir, const std::string& distDir) {
  return files.writeReplacing(joinPath(installDir, kInstalledStampName), distributionStamp(files, distDir), 0644);
}

}  // namespace tolvane
