// Unattended, nobody can cancel: the conversion starts without the
// countdown, and the converter sleeps until Ghostscript ends, bounded by the
// time limit; a signal still ends it at once. Attended runs keep their steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "ConverterFixture.h"

using namespace tolvane;
using tolvane::test::Job;

namespace {
bool anyStepOf(const std::vector<int>& sleeps, int ms) {
  return std::find(sleeps.begin(), sleeps.end(), ms) != sleeps.end();
}
}  // namespace

TEST(UnattendedConverter, StartsAtOnceAndWakesWhenGhostscriptEnds) {
  for (int ms : {0, 1, 300, 1234, 61000}) {
    Job j;
    j.attended = false;
    j.ghostscriptRunsFor(ms);
    EXPECT_EQ(j.start("\"" + j.ps() + "\" /a"), kExitOk) << ms;
    EXPECT_EQ(j.clock.nowMs(), ms) << "no countdown, and nothing after Ghostscript's end";
    EXPECT_EQ(j.clock.sleeps(), ms ? std::vector<int>{ms} : std::vector<int>{}) << "one sleep, no steps";
    EXPECT_EQ(j.processes.waits(), std::vector<int>{600000}) << "bounded by the time limit";
    EXPECT_EQ(j.converter->model().broughtToTop, 0);
    EXPECT_TRUE(j.files.exists(j.pdf())) << ms;
    EXPECT_EQ(j.diagnostics.reported(), std::vector<std::string>{"PDF: " + j.pdf()});
  }
}

// Every way to auto-run skips the countdown; what does not auto-run waits
// for a user as before.
TEST(UnattendedConverter, EachFormThatRunsByItselfRunsAtOnce) {
  // "@" stands for the job's file.
  struct Case { const char* settings; std::string commandLine; int code; bool converts; };
  for (const auto& c : {Case{"", "\"@\" /a", kExitOk, true}, Case{"AutoRun = true\r\n", "\"@\"", kExitOk, true},
                        Case{"AutoRun = true\r\n", "", kExitFailed, false},
                        Case{"AutoRun = true\r\n", "config", -1, false}, Case{"", "\"@\"", -1, false}}) {
    Job j(c.settings);
    j.attended = false;
    j.ghostscriptRunsFor(700);
    std::string line = c.commandLine;
    if (auto at = line.find('@'); at != std::string::npos) line.replace(at, 1, j.ps());
    EXPECT_EQ(j.start(line), c.code) << line;
    EXPECT_EQ(j.processes.started().size(), c.converts ? 1u : 0u) << line;
    EXPECT_EQ(j.clock.nowMs(), c.converts ? 700 : 0) << line;
    EXPECT_FALSE(anyStepOf(j.clock.sleeps(), 25)) << line;
  }
}

TEST(UnattendedConverter, TheTimeLimitStillStopsGhostscript) {
  struct Case { const char* variable; int runsMs; std::int64_t limitMs; bool stopped; };
  for (auto c : {Case{nullptr, INT_MAX, 600000, true}, Case{"5", INT_MAX, 5000, true}, Case{"5", 4999, 5000, false},
                 Case{"5", 5000, 5000, false}}) {
    Job j;
    j.attended = false;
    if (c.variable) j.env.set("TOLVANE_GS_TIMEOUT", c.variable);
    j.ghostscriptRunsFor(c.runsMs);
    int code = j.start("\"" + j.ps() + "\" /a");
    EXPECT_EQ(j.processes.stopped().size(), c.stopped ? 1u : 0u) << c.runsMs;
    EXPECT_EQ(j.clock.nowMs(), c.stopped ? c.limitMs : c.runsMs) << "stopped at the limit, not a check later";
    EXPECT_FALSE(anyStepOf(j.clock.sleeps(), 500));
    if (!c.stopped) {
      EXPECT_EQ(code, kExitOk);
      continue;
    }
    EXPECT_EQ(code, kExitFailed);
    EXPECT_EQ(j.lastMessage(), j.texts(Text::NoPdfMade));
    EXPECT_TRUE(j.diagnostics.saidSomething("Ghostscript ran longer than " + std::to_string(c.limitMs / 1000) + " s"));
    EXPECT_TRUE(j.files.exists(j.ps())) << "the PostScript file is kept";
    EXPECT_EQ(j.dir.entries(true), 1) << "no PDF and nothing of Ghostscript's";
  }
}

// A signal comes while the converter sleeps (the clock's action stands for
// it): the wait breaks, and the converter ends as when its window is closed.
TEST(UnattendedConverter, ASignalDuringTheWaitEndsItAtOnce) {
  Job j;
  j.attended = false;
  j.ghostscriptRunsFor(60000);
  j.clock.at(1500, [&] { j.converter->closeWindow(); });
  EXPECT_EQ(j.start("\"" + j.ps() + "\" /a"), kExitCancelled);
  EXPECT_EQ(j.clock.nowMs(), 1500);
  EXPECT_EQ(j.processes.stopped().size(), 1u) << "Ghostscript is stopped";
  EXPECT_TRUE(j.files.exists(j.ps()));
  EXPECT_EQ(j.dir.entries(true), 1) << "Ghostscript's file is removed";
}

// Watched, the same Ghostscript is still checked for every 500 ms, the first
// check a second after its start, after the countdown.
TEST(UnattendedConverter, AttendedRunsKeepTheCountdownAndTheirChecks) {
  Job j;
  j.ghostscriptRunsFor(1234);
  EXPECT_EQ(j.start("\"" + j.ps() + "\" /a"), kExitOk);
  std::vector<int> expected(100, 25);
  expected.insert(expected.end(), {500, 500, 500});
  EXPECT_EQ(j.clock.sleeps(), expected);
  EXPECT_TRUE(j.processes.waits().empty());
  EXPECT_EQ(j.converter->model().broughtToTop, 1);
}
