#pragma once
// A program of ours run on data from outside, bounded in memory and time:
// whatever the data makes it do, the caller's own process holds no more than
// the program's bounded output, and waits no longer than the limit. The
// program gets a short text on its standard input and an empty environment;
// it ends with its caller.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "platform/Clock.h"

namespace tolvane {

// The most input a run takes: a pipe always holds that much, so the input
// is all in it before the program starts, and no write can block or meet a
// program that has ended.
inline constexpr std::size_t kMostRunInput = 4096;

struct BoundedRun {
  std::vector<std::string> argv;  // argv[0] the program's path
  std::string input = "";         // its standard input, at most kMostRunInput bytes
  std::size_t memoryBytes = 0;    // its address space (RLIMIT_AS); 0: ours
  int limitMs = 0;                // past it: SIGTERM, and SIGKILL a second later
  std::size_t keepBytes = 64 * 1024;  // what is kept of its output, and of its errors
  int pollMs = 20;                // the longest nap between two looks
};

struct BoundedOutcome {
  std::optional<int> exitStatus;  // nullopt: ended by a signal, or past the limit
  int signal = 0;                 // the signal that ended it before the limit
  bool timedOut = false;          // it ran past the limit and was ended (endChild)
  std::string output, errors;     // its standard output and error, each cut at keepBytes
};

// Runs the program to its end, looking at it after 1 ms, 2, 4, ... up to
// every pollMs on the clock, and reading what it writes meanwhile. Fails
// only where it could not start (operation "start", the program).
Result<BoundedOutcome> runBounded(const BoundedRun& run, Clock& clock);

}  // namespace tolvane
