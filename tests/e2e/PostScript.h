#pragma once
// Small PostScript documents for the end-to-end tests.
#include <string>
#include <vector>

namespace tolvane::test {

// A document with one page for each text, its title in a %%Title line.
inline std::string postScript(const std::vector<std::string>& pageTexts, const std::string& title = "Test") {
  std::string ps = "%!PS-Adobe-3.0\n%%Title: " + title + "\n%%Pages: " + std::to_string(pageTexts.size()) +
                   "\n%%EndComments\n";
  int n = 0;
  for (const auto& text : pageTexts) {
    ++n;
    ps += "%%Page: " + std::to_string(n) + " " + std::to_string(n) +
          "\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (" + text + ") show showpage\n";
  }
  return ps + "%%EOF\n";
}

}  // namespace tolvane::test
