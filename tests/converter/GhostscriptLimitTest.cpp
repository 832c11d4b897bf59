// A Ghostscript that runs past the limit is stopped and reported with text 7;
// the PostScript file is kept.
#include <gtest/gtest.h>

#include <climits>

#include "ConverterFixture.h"
#include "converter/GhostscriptLimit.h"

using namespace tolvane;
using tolvane::test::Job;

// gsTimeoutSeconds takes only plain decimal digits with a value of at least 1. Leading zeros are
// allowed ("0600" gives 600). Anything above 604800 is clamped to 604800, even text too long for a
// long. Empty, zero, signed, blank-led, suffixed or fractional text gives no value.
TEST(GhostscriptLimit, SecondsFromTheText) {
  struct Case { const char* text; std::optional<long> seconds; };
  for (auto c : {Case{"5", 5}, Case{"600", 600}, Case{"0600", 600}, Case{"604800", 604800},
                 Case{"604801", 604800}, Case{"3000000", 604800}, Case{"99999999999999999999999999", 604800},
                 Case{"", std::nullopt}, Case{"0", std::nullopt}, Case{"-3", std::nullopt}, Case{"+3", std::nullopt},
                 Case{" 5", std::nullopt}, Case{"5s", std::nullopt}, Case{"1.5", std::nullopt},
                 Case{"abc", std::nullopt}})
    EXPECT_EQ(gsTimeoutSeconds(c.text), c.seconds) << c.text;
}

// Each case runs a Ghostscript that never ends. With no variable, or an unusable one ("abc", "0"),
// the limit is 600000 ms, and only the unusable ones make the diagnostics name the variable. "5"
// sets 5000 ms without a complaint.
TEST(GhostscriptLimit, ARunPastTheLimitIsStoppedAndReportedWithTextSeven) {
  struct Case { const char* variable; std::int64_t limitMs; bool complaint; };
  for (auto c : {Case{nullptr, 600000, false}, Case{"5", 5000, false}, Case{"abc", 600000, true},
                 Case{"0", 600000, true}}) {
    Job j;
    if (c.variable) j.env.set("TOLVANE_GS_TIMEOUT", c.variable);
    j.ghostscriptWrites(INT_MAX);
    EXPECT_EQ(j.convert("\"" + j.ps() + "\" /a"), kExitFailed) << c.limitMs;
    // The clock also counts the 2500 ms countdown before Ghostscript starts, so it is subtracted.
    // The stop must then fall between the limit and one check after it, e.g. between 5000 and 6000
    // ms for "5".
    const std::int64_t countdown = 2500;
    EXPECT_GE(j.clock.nowMs() - countdown, c.limitMs) << "not before the limit";
    EXPECT_LE(j.clock.nowMs() - countdown, c.limitMs + 1000) << "and within a check after it";
    ASSERT_EQ(j.processes.stopped().size(), 1u) << c.limitMs;
    EXPECT_EQ(j.lastMessage(), j.texts(Text::NoPdfMade));
    EXPECT_EQ(j.boxes.shown().back().icon, Icon::Warning);
    // The message gives the limit in whole seconds: 600000 / 1000 is 600.
    EXPECT_TRUE(j.diagnostics.saidSomething("Ghostscript ran longer than " + std::to_string(c.limitMs / 1000) + " s"));
    std::string complaint = "TOLVANE_GS_TIMEOUT=" + std::string(c.variable ? c.variable : "");
    EXPECT_EQ(j.diagnostics.saidSomething(complaint), c.complaint);
    EXPECT_TRUE(j.files.exists(j.ps())) << "the PostScript file is kept";
    EXPECT_EQ(j.dir.entries(true), 1) << "no PDF and nothing of Ghostscript's";
  }
}

// With a 5 s limit, a run that ends between two checks and before the limit counts as a normal
// success and leaves its PDF.
TEST(GhostscriptLimit, ARunThatEndsBeforeTheLimitIsNotStopped) {
  Job j;
  j.env.set("TOLVANE_GS_TIMEOUT", "5");
  j.ghostscriptWrites(8);  // still runs at the check 4.5 s after its start, has ended by the one at 5 s
  EXPECT_EQ(j.convert("\"" + j.ps() + "\" /a"), kExitOk);
  EXPECT_TRUE(j.processes.stopped().empty());
  EXPECT_TRUE(j.files.exists(j.pdf()));
}
