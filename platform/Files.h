#pragma once
// Files and folders as the programs see them: names compared without regard
// to case, renames that never replace, PostScript read as CR / CR LF lines.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

// Joins a folder and a name with the platform's separator (one slash).
std::string joinPath(const std::string& dir, const std::string& name);
std::string baseName(const std::string& path);
std::string dirName(const std::string& path);

// What tells one version of a file from another.
struct FileStamp {
  unsigned long long device = 0, inode = 0, size = 0;
  long long modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

class Files {
 public:
  // The path as the folders list it: each part that does not exist as
  // written is matched without regard to case. nullopt when nothing matches.
  std::optional<std::string> resolve(const std::string& path) const;
  bool exists(const std::string& path) const { return resolve(path).has_value(); }
  bool isFile(const std::string& path) const;
  bool isDirectory(const std::string& path) const;
  bool remove(const std::string& path) const;
  // Moves a file. Fails when the target exists (also in another case), when
  // its folder is missing, or when it lies on another file system.
  bool rename(const std::string& from, const std::string& to) const;
  bool makeDirectories(const std::string& path) const;
  std::optional<FileStamp> stamp(const std::string& path) const;

  std::optional<std::string> readAll(const std::string& path) const;
  // Writes under a temporary name and renames it into place, so that a crash
  // or a full disk never leaves half a file.
  bool writeAtomically(const std::string& path, const std::string& bytes, unsigned mode = 0644) const;
  // Creates or replaces the file; every line ends with CR LF.
  bool writeLines(const std::string& path, const std::vector<std::string>& lines) const;
  bool writeText(const std::string& path, const std::string& bytes) const;
  std::optional<std::vector<std::string>> readLines(const std::string& path) const;
};

// Reads a file as lines that end at CR or at CR LF; a lone LF stays inside
// the line. A last line without an ending is a line too.
class LineReader {
 public:
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  bool isOpen() const { return file_ != nullptr; }
  std::optional<std::string> next();
  void close();

 private:
  std::FILE* file_ = nullptr;
};

// Splits bytes into lines by the same rule as LineReader.
std::vector<std::string> splitCrLines(const std::string& bytes);

}  // namespace tolvane
