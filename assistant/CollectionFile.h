#pragma once
// "MultiDoc.ps": one line per collected job that runs it as a file.
#include <string>
#include <vector>

namespace tolvane {

// Escapes text for a PostScript string: backslash and both parentheses.
std::string postScriptEscaped(const std::string& text);

// "(" folder n ".ps) run" CR LF for each number n in order, then one more
// CR LF; folder ends with its separator.
std::string collectionText(const std::string& folder, const std::vector<int>& numbers);

}  // namespace tolvane
