/*
 * Picks the PDF's title: the title line of an input that is not a collection file, otherwise the
 * PDF's file name without its extension.
 */
#include "DocumentTitle.h"

#include "base/TextCase.h"
#include "base/Utf8.h"
#include "common/Layout.h"
#include "common/LineReader.h"
#include "common/TitleRule.h"

namespace tolvane {

std::string pdfStem(const std::string& pdfPath) {
  std::string name = baseName(pdfPath);
  const std::string extension = ".pdf";
  // The name must be longer than ".pdf": a file named just ".pdf" keeps its whole name, while
  // "Brief.PDF" gives "Brief".
  bool hasExtension = name.size() > extension.size() && lowerAscii(name).ends_with(extension);
  return hasExtension ? name.substr(0, name.size() - extension.size()) : name;
}

std::string documentTitle(const Files& files, const std::string& inputPath, const std::string& pdfPath) {
  if (!isCollectionFileName(baseName(inputPath))) {
    LineReader in(files, inputPath);
    if (auto line = findTitleLine(in)) {
      std::string title = titleOfTitleLine(*line);
      if (!title.empty()) return cutUtf8(title, kDocumentTitleLimit);
    }
  }
  return pdfStem(pdfPath);
}

}  // namespace tolvane
