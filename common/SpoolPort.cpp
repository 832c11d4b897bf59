#include "SpoolPort.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace tolvane {

namespace {

Status copyJob(std::istream& in, PendingJob& job) {
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    if (Status written = job.write(std::string_view(buf, static_cast<std::size_t>(in.gcount()))); !written)
      return written;
  }
  if (in.bad()) return failure("read", "the job", 0, "the input broke off");
  return job.complete();
}

}  // namespace

Delivery SpoolPort::deliver(std::istream& in, std::int64_t timeoutMs, std::function<void()> stillWaiting,
                            int pollMs, int noticeMs) {
  problem_.clear();
  // The place in line is taken first: the job's turn is the moment it was
  // printed, not the moment its last byte arrived.
  auto ticket = folder_.takeTicket();
  std::string lineProblem = ticket ? "" : "the job can't keep its place in line: " + ticket.failure().text();
  auto job = folder_.newJob();
  if (!job) {
    problem_ = job.failure().text();
    return Delivery::WriteFailed;
  }
  if (Status copied = copyJob(in, **job); !copied) {
    problem_ = copied.failure().text();
    return Delivery::WriteFailed;
  }
  const std::int64_t start = clock_.nowMs();
  bool noticed = false;
  for (;;) {
    bool first = !ticket || (*ticket)->isFirst();
    if (first) {
      Status placed = (*job)->place(spoolFileName_);
      if (placed) {
        problem_ = lineProblem;
        return Delivery::Delivered;
      }
      if (placed.failure().errorNumber != EEXIST) {
        problem_ = placed.failure().text();
        return Delivery::WriteFailed;
      }
    }
    std::int64_t waited = clock_.nowMs() - start;
    if (timeoutMs >= 0 && waited >= timeoutMs) return Delivery::TimedOut;
    if (!noticed && waited >= noticeMs && stillWaiting) {
      stillWaiting();
      noticed = true;
    }
    int step = timeoutMs >= 0 ? static_cast<int>(std::min<std::int64_t>(pollMs, timeoutMs - waited)) : pollMs;
    // The first in line waits for the spool file to be taken; the others
    // for a job before them to leave the line.
    if (first) folder_.awaitRemoval(step);
    else (*ticket)->awaitTurn(step);
  }
}

}  // namespace tolvane
