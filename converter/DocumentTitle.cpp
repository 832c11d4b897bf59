#include "DocumentTitle.h"

#include "base/TextCase.h"
#include "common/Layout.h"
#include "common/LineReader.h"
#include "common/TitleRule.h"

namespace tolvane {

namespace {

// The text cut to at most limit bytes, never inside a character.
std::string cutOnCharacter(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t keep = limit;
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  text.resize(keep);
  return text;
}

}  // namespace

std::string pdfStem(const std::string& pdfPath) {
  std::string name = baseName(pdfPath);
  const std::string extension = ".pdf";
  bool hasExtension = name.size() > extension.size() && lowerAscii(name).ends_with(extension);
  return hasExtension ? name.substr(0, name.size() - extension.size()) : name;
}

std::string documentTitle(const Files& files, const std::string& inputPath, const std::string& pdfPath) {
  if (!isCollectionFileName(baseName(inputPath))) {
    LineReader in(files, inputPath);
    if (auto line = findTitleLine(in)) {
      std::string title = titleOfTitleLine(*line);
      if (!title.empty()) return cutOnCharacter(title, kDocumentTitleLimit);
    }
  }
  return pdfStem(pdfPath);
}

}  // namespace tolvane
