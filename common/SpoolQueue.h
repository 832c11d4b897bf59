#pragma once
// Jobs that wait in the spool folder. A printer port puts a complete job
// into the spool file when that name is free and no job waits before it;
// otherwise it puts the job behind the last one that waits, under the spool
// file's name followed by a number: "tolvane.ps.1", "tolvane.ps.2", ... The
// assistant takes the spool file first and then the waiting jobs by their
// numbers, so that jobs are taken in the order in which they were handed
// over, however long nobody takes them, and no print command has to stay
// alive while its job waits.
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

// The numbers stay below this; a name with more digits is no waiting job.
inline constexpr std::uint64_t kQueuedNumberLimit = 1000000000000ULL;

// "tolvane.ps.7" for the spool file "tolvane.ps" and 7.
std::string queuedJobName(const std::string& spoolFileName, std::uint64_t number);

// The number of a waiting job's name, matched without regard to case: the
// spool file's name, a dot, decimal digits without a leading zero. 0 when
// the name is none.
std::uint64_t queuedJobNumber(const std::string& spoolFileName, const std::string& name);

// The waiting jobs among the names of a folder, in the order of their
// numbers.
std::vector<std::string> queuedJobs(const std::string& spoolFileName, const std::vector<std::string>& names);

// Whether a name is the spool file or a job that waits behind it.
bool isSpoolJobName(const std::string& spoolFileName, const std::string& name);

}  // namespace tolvane
