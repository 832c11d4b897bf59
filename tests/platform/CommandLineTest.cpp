#include <gtest/gtest.h>

#include "base/CommandLine.h"

using namespace tolvane;
using V = std::vector<std::string>;

TEST(CommandLine, SplitsByTheWindowsRules) {
  struct Case { const char* line; V args; };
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

TEST(CommandLine, ProgramIsFoundAsWindowsFindsIt) {
  auto exists = [](const std::string& p) { return p == "/opt/My Apps/gs" || p == "/usr/bin/gs"; };
  struct Case { const char* line; const char* program; const char* rest; };
  for (const auto& c : std::vector<Case>{
           {"/usr/bin/gs -q -f x.ps", "/usr/bin/gs", "-q -f x.ps"},
           {"/opt/My Apps/gs -q", "/opt/My Apps/gs", "-q"},
           {"\"/opt/My Apps/gs\"   -q", "/opt/My Apps/gs", "-q"},
           {"/nowhere/prog a b", "/nowhere/prog", "a b"},
           {"/usr/bin/gs", "/usr/bin/gs", ""},
       }) {
    auto r = splitProgram(c.line, exists);
    EXPECT_EQ(r.program, c.program) << c.line;
    EXPECT_EQ(r.rest, c.rest) << c.line;
  }
}
