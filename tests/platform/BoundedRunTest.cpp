// A program run on data from outside under a memory and a time limit, its
// input given, its output kept up to a bound.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/fake/VirtualClock.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/support/BoundedRun.h"

using namespace tolvane;

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Wraps a script in /bin/sh -c with a 60-second limit and, unless a test asks for less, 256 MiB of
// memory; fields not named here keep BoundedRun's defaults, so tests set keepBytes or limitMs
// afterwards.
BoundedRun shell(const std::string& script, const std::string& input = "", std::size_t memory = 256 * kMiB) {
  return {.argv = {"/bin/sh", "-c", script}, .input = input, .memoryBytes = memory, .limitMs = 60000};
}

}  // namespace

TEST(BoundedRun, TheInputGoesInAndTheOutputAndStatusComeBack) {
  LinuxClock clock;
  // The input holds non-ASCII bytes and no final line end, so the exact match shows cat passed the
  // bytes through unchanged; exit 3 shows the status is the program's own, and the errors text
  // shows standard error is kept apart from the output.
  auto ran = runBounded(shell("cat; echo to-errors >&2; exit 3", "Grüße\nzwei Zeilen"), clock);
  ASSERT_TRUE(ran) << ran.failure().text();
  EXPECT_EQ(ran->exitStatus, 3);
  EXPECT_EQ(ran->output, "Grüße\nzwei Zeilen");
  EXPECT_EQ(ran->errors, "to-errors\n");
  EXPECT_FALSE(ran->timedOut);
}

TEST(BoundedRun, TheProgramGetsNoEnvironment) {
  LinuxClock clock;
  // env prints each variable it was given, one per line, so empty output means the program was
  // started with an empty environment.
  auto ran = runBounded({.argv = {"/usr/bin/env"}, .memoryBytes = 64 * kMiB, .limitMs = 60000}, clock);
  ASSERT_TRUE(ran) << ran.failure().text();
  EXPECT_EQ(ran->exitStatus, 0);
  EXPECT_EQ(ran->output, "") << "nothing of this process's environment reaches it";
}

// dd asks for its whole buffer at once: past the limit it can't have it.
TEST(BoundedRun, AnAllocationPastTheMemoryLimitFails) {
  LinuxClock clock;
  // A 300M block under a 64 MiB limit makes dd fail to allocate, while the same command under 1024
  // MiB succeeds; together they show the failure comes from the limit, not from dd itself.
  const std::string bigBuffer = "exec dd if=/dev/zero of=/dev/null bs=300M count=1 status=none";
  auto limited = runBounded(shell(bigBuffer, "", 64 * kMiB), clock);
  ASSERT_TRUE(limited) << limited.failure().text();
  EXPECT_NE(limited->exitStatus, 0);
  EXPECT_NE(limited->errors.find("memory exhausted"), std::string::npos) << limited->errors;
  auto roomy = runBounded(shell(bigBuffer, "", 1024 * kMiB), clock);
  ASSERT_TRUE(roomy) << roomy.failure().text();
  EXPECT_EQ(roomy->exitStatus, 0) << roomy->errors;
}

// Much more output than is kept: the program is never stuck on a full pipe.
TEST(BoundedRun, OutputPastTheBoundIsReadAndDropped) {
  LinuxClock clock;
  // Five million bytes go to each stream against keepBytes 1000: exit 0 shows both pipes were
  // drained to the end, and exactly 1000 bytes of each are kept.
  BoundedRun run = shell("head -c 5000000 /dev/zero; head -c 5000000 /dev/zero >&2");
  run.keepBytes = 1000;
  auto ran = runBounded(run, clock);
  ASSERT_TRUE(ran) << ran.failure().text();
  EXPECT_EQ(ran->exitStatus, 0);
  EXPECT_EQ(ran->output.size(), 1000u);
  EXPECT_EQ(ran->errors.size(), 1000u);
}

TEST(BoundedRun, AProgramPastTheLimitIsEnded) {
  // On VirtualClock the five-second limit passes without real waiting; the bound of 5100 shows the
  // run was ended soon after the limit and not after sleep's 600 seconds.
  VirtualClock clock;
  BoundedRun run = shell("exec sleep 600");
  run.limitMs = 5000;
  auto ran = runBounded(run, clock);
  ASSERT_TRUE(ran) << ran.failure().text();
  EXPECT_TRUE(ran->timedOut);
  EXPECT_FALSE(ran->exitStatus);
  EXPECT_GE(clock.nowMs(), 5000);
  EXPECT_LT(clock.nowMs(), 5100);
}

TEST(BoundedRun, AProgramEndedBySignalHasNoStatus) {
  LinuxClock clock;
  // The shell sends itself SIGSEGV, signal 11, so there is no exit status and the signal field
  // holds 11; timedOut stays false because the end came long before the limit.
  auto ran = runBounded(shell("kill -SEGV $$"), clock);
  ASSERT_TRUE(ran) << ran.failure().text();
  EXPECT_FALSE(ran->exitStatus);
  EXPECT_EQ(ran->signal, 11);
  EXPECT_FALSE(ran->timedOut);
}

TEST(BoundedRun, WhatCantStartFailsAndSaysWhy) {
  LinuxClock clock;
  // A missing program fails in the start operation with ENOENT instead of giving a run with a
  // status; input one byte over kMostRunInput fails with E2BIG, while exactly kMostRunInput goes
  // in and wc -c counts all of it.
  auto missing = runBounded({.argv = {"/nonexistent/program"}, .memoryBytes = 64 * kMiB, .limitMs = 1000}, clock);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.failure().operation, "start");
  EXPECT_EQ(missing.failure().errorNumber, ENOENT);
  auto tooMuch = runBounded(shell("cat", std::string(kMostRunInput + 1, 'x')), clock);
  ASSERT_FALSE(tooMuch);
  EXPECT_EQ(tooMuch.failure().errorNumber, E2BIG);
  auto most = runBounded(shell("wc -c", std::string(kMostRunInput, 'x')), clock);
  ASSERT_TRUE(most);
  EXPECT_EQ(most->output, std::to_string(kMostRunInput) + "\n") << "the most input goes in whole";
}
