#pragma once
// "MultiDoc.ps": one line per collected job that runs it as a file, each
// after a bookmark to the job's first page, so that the PDF of a
// collection shows where each document begins.
#include <string>
#include <vector>

namespace tolvane {

struct CollectedDocument {
  int number;         // the job's number in the spool folder
  std::string title;  // its document's title; empty when it has none
};

// For each document in order: its bookmark (bookmarkMark, titled after the
// document, kFallbackJobStem when it has no title) CR LF, then "(" folder n
// ".ps) run" CR LF; then one more CR LF. The folder ends with its separator.
std::string collectionText(const std::string& folder, const std::vector<CollectedDocument>& documents);

}  // namespace tolvane
