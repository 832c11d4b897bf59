/*
 * Checks that splitArguments follows the Windows command-line rules for blanks, quotes and
 * backslashes, and that joinArguments quotes an argument only where needed, so splitting what it
 * joins gives the same arguments back.
 */
#include <gtest/gtest.h>

#include "base/CommandLine.h"

using namespace tolvane;
using V = std::vector<std::string>;

TEST(CommandLine, SplitsByTheWindowsRules) {
  struct Case { const char* line; V args; };
  // Backslashes are special only before a quote: an odd run yields half of them and a literal
  // quote, an even run yields half and the quote toggles quoting, and inside quotes two quotes
  // yield one.
  for (const auto& c : std::vector<Case>{
           {"", {}},
           {"  a  b ", {"a", "b"}},
           {"\"/home/u/my file.ps\" /a", {"/home/u/my file.ps", "/a"}},
           {"-sOutputFile#\"/x y/a.pdf\" -f \"/x y/a.ps\"", {"-sOutputFile#/x y/a.pdf", "-f", "/x y/a.ps"}},
           {R"(a\\\"b c)", {R"(a\"b)", "c"}},
           {R"(a\\"b c")", {R"(a\b c)"}},
           {R"(a\b)", {R"(a\b)"}},
           {R"("a""b")", {R"(a"b)"}},
           {R"("")", {""}},
           {"\"unclosed here", {"unclosed here"}},
       })
    EXPECT_EQ(splitArguments(c.line), c.args) << c.line;
}

TEST(CommandLine, JoinQuotesWhatHoldsABlankAndSplitGivesItBack) {
  for (const V& args : std::vector<V>{{"/home/u/Brief.ps", "/a"},
                                      {"/home/u/Mein Brief.ps", "/a"},
                                      {"", "x"},
                                      {R"(ends\)", R"(with blank\ )"},
                                      {R"(say "hi")", R"(a"b)"}})
    EXPECT_EQ(splitArguments(joinArguments(args)), args);
  EXPECT_EQ(joinArguments({"/home/u/Mein Brief.ps", "/a"}), "\"/home/u/Mein Brief.ps\" /a");
  EXPECT_EQ(joinArguments({"config"}), "config");
}
