#include "CollectionFile.h"

namespace tolvane {

std::string postScriptEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '(' || c == ')') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string collectionText(const std::string& folder, const std::vector<int>& numbers) {
  std::string text;
  std::string escaped = postScriptEscaped(folder);
  for (int n : numbers) text += "(" + escaped + std::to_string(n) + ".ps) run\r\n";
  return text + "\r\n";
}

}  // namespace tolvane
