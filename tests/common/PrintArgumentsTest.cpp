#include <gtest/gtest.h>

#include "common/PrintArguments.h"

using namespace tolvane;

TEST(PrintArguments, TimeoutsAreWholeSecondsAndNothingElse) {
  struct Case { std::vector<std::string> args; std::optional<std::int64_t> timeoutMs; };
  for (const auto& c : std::vector<Case>{
           {{}, -1},
           {{"--timeout", "0"}, 0},
           {{"--timeout", "60"}, 60000},
           {{"--timeout", "3000000"}, 3000000000LL},  // past what an int holds in milliseconds
           {{"--timeout", "1000000000"}, 1000000000000LL},
           {{"--timeout", "1000000001"}, std::nullopt},
           {{"--timeout", "99999999999999999999"}, std::nullopt},
           {{"--timeout", "-1"}, std::nullopt},
           {{"--timeout", "+5"}, std::nullopt},
           {{"--timeout", " 5"}, std::nullopt},
           {{"--timeout", "5s"}, std::nullopt},
           {{"--timeout", "1e3"}, std::nullopt},
           {{"--timeout", ""}, std::nullopt},
           {{"--timeout"}, std::nullopt},
       }) {
    auto a = parsePrintArguments(c.args);
    std::string shown = c.args.size() > 1 ? c.args[1] : "(none)";
    ASSERT_EQ(a.has_value(), c.timeoutMs.has_value()) << shown;
    if (a) {
      EXPECT_EQ(a->timeoutMs, *c.timeoutMs) << shown;
    }
  }
}

TEST(PrintArguments, AFileOrTheStopSentinelButNotBoth) {
  auto file = parsePrintArguments({"job.ps", "--timeout", "5"});
  ASSERT_TRUE(file);
  EXPECT_EQ(file->file, "job.ps");
  EXPECT_FALSE(file->stop);
  auto input = parsePrintArguments({"-"});
  ASSERT_TRUE(input);
  EXPECT_EQ(input->file, "-");
  auto stop = parsePrintArguments({"--stop"});
  ASSERT_TRUE(stop);
  EXPECT_TRUE(stop->stop);
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--stop", "job.ps"}, {"a.ps", "b.ps"}, {"--verbose"}, {"-x"}}) {
    EXPECT_FALSE(parsePrintArguments(bad)) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
  }
}
