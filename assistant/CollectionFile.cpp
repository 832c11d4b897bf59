/*
 * Builds the collection file's text: for each document, its bookmark line and then its run line,
 * each ended by CR LF.
 */
#include "CollectionFile.h"

#include "common/CollectionRuns.h"
#include "common/PdfMarks.h"
#include "common/TitleRule.h"

namespace tolvane {

std::string collectionText(const std::string& folder, const std::vector<CollectedDocument>& documents) {
  std::string text;
  for (const CollectedDocument& d : documents) {
    text += bookmarkMark(d.title.empty() ? kFallbackJobStem : d.title) + "\r\n";
    text += collectionRunLine(folder, d.number) + "\r\n";
  }
  return text + "\r\n";
}

}  // namespace tolvane
