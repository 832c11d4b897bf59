#pragma once
// Small PostScript documents for the end-to-end tests, and the documents of
// the benchmarks (tolvane-testbed postscript writes them).
#include <string>
#include <vector>

namespace tolvane::test {

// A document with these pages (each its own PostScript), its title in a
// %%Title line.
inline std::string postScriptOf(const std::vector<std::string>& pages, const std::string& title) {
  std::string ps = "%!PS-Adobe-3.0\n%%Title: " + title + "\n%%Pages: " + std::to_string(pages.size()) +
                   "\n%%EndComments\n";
  int n = 0;
  for (const auto& page : pages) {
    ++n;
    ps += "%%Page: " + std::to_string(n) + " " + std::to_string(n) + "\n" + page;
  }
  return ps + "%%EOF\n";
}

// A document with one page for each text.
inline std::string postScript(const std::vector<std::string>& pageTexts, const std::string& title = "Test") {
  std::vector<std::string> pages;
  for (const auto& text : pageTexts)
    pages.push_back("/Helvetica findfont 24 scalefont setfont 72 700 moveto (" + text + ") show showpage\n");
  return postScriptOf(pages, title);
}

// A document of full pages of text: each page has lines lines "Page p line l"
// and the text after them, 12 points high.
inline std::string textPages(int pages, int lines, const std::string& title, const std::string& text = "") {
  std::vector<std::string> out;
  for (int p = 1; p <= pages; ++p) {
    std::string page = "/Helvetica findfont 12 scalefont setfont\n";
    for (int l = 1; l <= lines; ++l)
      page += "72 " + std::to_string(760 - l * 17) + " moveto (Page " + std::to_string(p) + " line " +
              std::to_string(l) + text + ") show\n";
    out.push_back(page + "showpage\n");
  }
  return postScriptOf(out, title);
}

}  // namespace tolvane::test
