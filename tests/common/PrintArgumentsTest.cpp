/*
 * Checks how parsePrintArguments turns the print command's arguments into a file to print or a
 * stop request, a printer name and a timeout in milliseconds. It also checks which argument lists
 * it refuses as a whole by returning no value. Each test either runs a table of cases or a few
 * single calls, then compares the parsed fields.
 */
#include <gtest/gtest.h>

#include "common/PrintArguments.h"

using namespace tolvane;

TEST(PrintArguments, TimeoutsAreWholeSecondsAndNothingElse) {
  // timeoutMs is the expected field after a successful parse; std::nullopt means the whole
  // argument list must be refused.
  struct Case { std::vector<std::string> args; std::optional<std::int64_t> timeoutMs; };
  // With no --timeout the parse succeeds and gives -1. Accepted values are whole seconds from 0 to
  // 1000000000, times 1000, so 1000000000 gives 1000000000000 ms and 1000000001 is refused. Signs,
  // spaces, suffixes, exponents, empty text, overflow and a missing value are all refused.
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
    // Failure messages show the timeout text, or (none) when the list holds fewer than two
    // arguments.
    std::string shown = c.args.size() > 1 ? c.args[1] : "(none)";
    // ASSERT ends the test at the first mismatch, so the dereference of the expected optional
    // below only runs when both sides hold a value.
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
  // A lone dash is taken as the file name, not as an option.
  auto input = parsePrintArguments({"-"});
  ASSERT_TRUE(input);
  EXPECT_EQ(input->file, "-");
  auto stop = parsePrintArguments({"--stop"});
  ASSERT_TRUE(stop);
  EXPECT_TRUE(stop->stop);
  // A stop request with a file, two files, and any unknown option are all refused.
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--stop", "job.ps"}, {"a.ps", "b.ps"}, {"--verbose"}, {"-x"}}) {
    EXPECT_FALSE(parsePrintArguments(bad)) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
  }
}

TEST(PrintArguments, ThePrinterIsTolvaneUnlessNamedOnce) {
  auto plain = parsePrintArguments({"job.ps"});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->printer, "Tolvane");
  // Options may come before or after the file, and the printer name may hold spaces and non-ASCII
  // letters.
  auto named = parsePrintArguments({"--printer", "Büro PDF", "-", "--timeout", "5"});
  ASSERT_TRUE(named);
  EXPECT_EQ(named->printer, "Büro PDF");
  EXPECT_EQ(named->file, "-");
  EXPECT_EQ(named->timeoutMs, 5000);
  // The word after --printer is always its value, even when it starts with a dash.
  auto after = parsePrintArguments({"job.ps", "--printer", "-x"});
  ASSERT_TRUE(after) << "a name that begins with a dash is a name";
  EXPECT_EQ(after->printer, "-x");
  EXPECT_EQ(after->file, "job.ps");
  // Refused: a missing or empty name, naming the printer twice, and combining --printer with
  // --stop in either order.
  for (const auto& bad : std::vector<std::vector<std::string>>{{"--printer"},
                                                                {"--printer", ""},
                                                                {"--printer", "A", "--printer", "B"},
                                                                {"--printer", "A", "--stop"},
                                                                {"--stop", "--printer", "A"}}) {
    EXPECT_FALSE(parsePrintArguments(bad)) << bad.size() << " arguments, first " << bad[0];
  }
}
