#pragma once
// A fresh folder under the temp folder, removed with everything in it.
#include <QTemporaryDir>
#include <string>

namespace tolvane::test {

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  // How many entries the folder holds (only regular files when asked).
  int entries(bool filesOnly = false) const;

 private:
  QTemporaryDir dir_;
  std::string path_;
};

}  // namespace tolvane::test
