#include "CollectionFile.h"

#include "common/PdfMarks.h"
#include "common/TitleRule.h"

namespace tolvane {

std::string collectionText(const std::string& folder, const std::vector<CollectedDocument>& documents) {
  std::string text;
  std::string escaped = postScriptEscaped(folder);
  for (const CollectedDocument& d : documents) {
    text += bookmarkMark(d.title.empty() ? kFallbackJobStem : d.title) + "\r\n";
    text += "(" + escaped + std::to_string(d.number) + ".ps) run\r\n";
  }
  return text + "\r\n";
}

}  // namespace tolvane
