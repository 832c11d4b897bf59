/*
 * QTemporaryDir makes a unique folder from the XXXXXX template and its destructor removes it with
 * its contents; the constructor throws when none can be made.
 */
#include "TempDir.h"

#include <QDir>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tolvane::test {

TempDir::TempDir() : dir_(QDir::tempPath() + "/tolvane-test-XXXXXX") {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder: " + dir_.errorString().toStdString());
  path_ = dir_.path().toStdString();
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  // Parent folders are made first, so a nested name such as "a/b.txt" can be written.
  std::filesystem::create_directories(std::filesystem::path(*this / name).parent_path());
  std::ofstream(*this / name, std::ios::binary) << bytes;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(*this / name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int TempDir::entries(bool filesOnly) const {
  int n = 0;
  // Only the folder's direct entries count, not those inside subfolders.
  for (const auto& e : std::filesystem::directory_iterator(path_)) n += !filesOnly || e.is_regular_file();
  return n;
}

}  // namespace tolvane::test
