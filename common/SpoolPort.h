#pragma once
// The printer port's side of the spool folder: a job is written where the
// assistant can't see it and becomes the spool file only when it is complete
// and only when the spool file is free, so that the assistant never takes
// half a job and no job overwrites another. Jobs that wait take the spool
// file in the order in which they were printed. The print command hands its
// jobs over through it.
#include <cstdint>
#include <functional>
#include <istream>
#include <string>

#include "platform/Clock.h"
#include "platform/SpoolFolder.h"

namespace tolvane {

enum class Delivery { Delivered, WriteFailed, TimedOut };

class SpoolPort {
 public:
  SpoolPort(SpoolFolder& folder, Clock& clock, std::string spoolFileName)
      : folder_(folder), clock_(clock), spoolFileName_(std::move(spoolFileName)) {}

  // Takes a place in the line of waiting jobs, copies the whole job from
  // in, then waits until it is first in line and the spool file is free,
  // and puts the job there. Each wait is the folder's (or the ticket's), at
  // most pollMs, after which it looks again. timeoutMs < 0 waits as long as
  // it takes; stillWaiting is called once after noticeMs.
  Delivery deliver(std::istream& in, std::int64_t timeoutMs = -1, std::function<void()> stillWaiting = nullptr,
                   int pollMs = 200, int noticeMs = 10000);

  // Why the last delivery failed; or, after one that was delivered, why it
  // could not keep its place in line (empty when it did).
  const std::string& problem() const { return problem_; }

 private:
  SpoolFolder& folder_;
  Clock& clock_;
  std::string spoolFileName_;
  std::string problem_;
};

}  // namespace tolvane
