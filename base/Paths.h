#pragma once
// Paths as texts, and lines as the programs read them: no file is touched.
#include <string>
#include <vector>

namespace tolvane {

// Joins a folder and a name with the platform's separator (one slash).
std::string joinPath(const std::string& dir, const std::string& name);
std::string baseName(const std::string& path);
std::string dirName(const std::string& path);

// Splits bytes into lines that end at CR or at CR LF; a lone LF stays inside
// the line. A last line without an ending is a line too.
std::vector<std::string> splitCrLines(const std::string& bytes);

}  // namespace tolvane
