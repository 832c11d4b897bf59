/*
 * Checks how waiting jobs are picked out of folder entries. A queued job is the spool file name,
 * in any case, then a dot and a plain positive number, and the queue lists only those jobs, sorted
 * by that number.
 */
#include <gtest/gtest.h>

#include "common/SpoolQueue.h"

using namespace tolvane;

// Zero means not queued. An empty, zero, zero-led, signed, non-digit or thirteen-digit suffix each
// gives 0, as does any other base name.
TEST(SpoolQueue, OnlyTheSpoolFilesNameADotAndAPlainNumberWait) {
  struct Case {
    const char* name;
    std::uint64_t number;
  };
  for (auto c : {Case{"tolvane.ps.1", 1}, Case{"TOLVANE.PS.12", 12}, Case{"tolvane.ps.999999999999", 999999999999},
                 Case{"tolvane.ps", 0}, Case{"tolvane.ps.", 0}, Case{"tolvane.ps.0", 0}, Case{"tolvane.ps.01", 0},
                 Case{"tolvane.ps.1a", 0}, Case{"tolvane.ps.-1", 0}, Case{"tolvane.ps.1000000000000", 0},
                 Case{"xtolvane.ps.1", 0}, Case{"tolvane.ps1", 0}, Case{"Step1.ps", 0}, Case{"1.ps", 0}}) {
    EXPECT_EQ(queuedJobNumber("tolvane.ps", c.name), c.number) << c.name;
    const bool spoolFile = std::string(c.name) == "tolvane.ps";
    EXPECT_EQ(isSpoolJobName("tolvane.ps", c.name), spoolFile || c.number != 0) << c.name;
  }
  EXPECT_TRUE(isSpoolJobName("tolvane.ps", "Tolvane.PS"));
  EXPECT_EQ(queuedJobName("tolvane.ps", 7), "tolvane.ps.7");
}

// Numeric order puts 10 after 9, where name order would put it first. The bare spool file and "02"
// are left out.
TEST(SpoolQueue, WaitingJobsComeInTheOrderOfTheirNumbersNotOfTheirNames) {
  EXPECT_EQ(queuedJobs("tolvane.ps", {"tolvane.ps.10", "Step1.ps", "tolvane.ps.9", "tolvane.ps", "TOLVANE.PS.2",
                                      ".tolvane-queue", "tolvane.ps.02"}),
            (std::vector<std::string>{"TOLVANE.PS.2", "tolvane.ps.9", "tolvane.ps.10"}));
  EXPECT_TRUE(queuedJobs("tolvane.ps", {}).empty());
}
