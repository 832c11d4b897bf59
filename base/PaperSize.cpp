#include "PaperSize.h"

#include <sstream>
#include <utility>
#include <vector>

#include "TextCase.h"

namespace tolvane {

namespace {

// The sizes of /etc/papersize that Tolvane's PPD has, and its names for them.
const std::vector<std::pair<std::string, std::string>> kPaperSizes = {
    {"a3", "A3"}, {"a4", "A4"}, {"a5", "A5"}, {"letter", "Letter"}, {"legal", "Legal"},
    {"executive", "Executive"}, {"tabloid", "Tabloid"}};

}  // namespace

std::string pageSizeFromPapersize(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    for (const auto& [paper, ppdName] : kPaperSizes)
      if (lowerText(word) == paper) return ppdName;
    break;
  }
  return kDefaultPageSize;
}

}  // namespace tolvane
