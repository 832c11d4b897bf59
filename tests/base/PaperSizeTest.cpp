// The machine's paper size as Tolvane's PPD names it: every size of
// /etc/papersize that the PPD has, and A4 for the rest.
#include <gtest/gtest.h>

#include "base/PaperSize.h"

using namespace tolvane;

namespace {

TEST(PaperSize, PageSizeFromPapersize) {
  struct Case {
    const char* text;
    const char* size;
  } cases[] = {{"a4\n", "A4"},
               {"letter\n", "Letter"},
               {"LETTER", "Letter"},
               {"# paper size\n\n  legal  \n", "Legal"},
               {"a5", "A5"},
               {"a3\n", "A3"},
               {"Executive\n", "Executive"},
               {"tabloid", "Tabloid"},
               {"", "A4"},
               {"b5\n", "A4"},  // the PPD has no B5
               {"\n# only a comment\n", "A4"},
               {"letterhead\n", "A4"},
               {"a4 letter\n", "A4"},
               {"ledger\n", "A4"},  // the PPD has Tabloid, not its landscape twin
               {"\tletter\r\n", "Letter"}};
  for (const Case& c : cases) EXPECT_EQ(pageSizeFromPapersize(c.text), c.size) << '"' << c.text << '"';
}

}  // namespace
