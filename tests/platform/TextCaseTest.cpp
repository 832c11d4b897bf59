/*
 * Tests case handling: the ASCII helpers change only A–Z and a–z, while name comparison also folds
 * letters beyond ASCII.
 */
#include <gtest/gtest.h>

#include "base/TextCase.h"

using namespace tolvane;

TEST(TextCase, AsciiCaseKeepsOtherBytesAndPositions) {
  // Ä and its bytes stay as they are, so the length and every position are kept.
  EXPECT_EQ(lowerAscii("%%Title: ÄRGER.PS"), "%%title: Ärger.ps");
  EXPECT_EQ(upperAscii("hkey_dyn_data"), "HKEY_DYN_DATA");
}

TEST(TextCase, NamesCompareWithoutRegardToCaseAlsoBeyondAscii) {
  struct Case { const char* a; const char* b; bool equal; };
  // ß compares equal to ß, but not to SS.
  for (auto c : {Case{"Step1.ps", "step1.PS", true}, Case{"ÜBER.ps", "über.ps", true},
                 Case{"straße", "STRAßE", true}, Case{"Straße", "STRASSE", false}, Case{"step1.ps", "step2.ps", false}, Case{"a", "ab", false}})
    EXPECT_EQ(equalsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(TextCase, FindNoCase) {
  // The offset counts bytes, so the two % signs put the match at 2.
  EXPECT_EQ(findNoCase("%%TiTlE: x", "title"), 2u);
  EXPECT_EQ(findNoCase("nothing here", "title"), std::string::npos);
}
