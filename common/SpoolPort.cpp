#include "SpoolPort.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "SpoolQueue.h"

namespace tolvane {

namespace {

// How many taken names a job passes over behind the last waiting one (a
// name that someone put there by other means) before it gives up.
constexpr int kPlaceTries = 1000;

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

// The spool file when nothing waits, else the place behind the last job
// that waits. Only the first in line names a job, so the waiting jobs keep
// their order; the assistant only ever takes names away.
Status SpoolPort::place(PendingJob& job) {
  auto names = folder_.names();
  if (!names) return names.failure();
  std::vector<std::string> waiting = queuedJobs(spoolFileName_, *names);
  std::uint64_t last = waiting.empty() ? 0 : queuedJobNumber(spoolFileName_, waiting.back());
  if (last == 0) {
    Status placed = job.place(spoolFileName_);
    if (placed) placedAs_ = spoolFileName_;
    if (placed || placed.failure().errorNumber != EEXIST) return placed;
  }
  for (int tries = 0; tries < kPlaceTries && last + 1 < kQueuedNumberLimit; ++tries) {
    std::string name = queuedJobName(spoolFileName_, ++last);
    Status placed = job.place(name);
    if (placed) placedAs_ = name;
    if (placed || placed.failure().errorNumber != EEXIST) return placed;
  }
  return failure("name the job in", folder_.path(), EEXIST, "no free place in the line of waiting jobs");
}

Delivery SpoolPort::deliver(std::istream& in, std::int64_t timeoutMs, std::function<void()> stillWaiting,
                            int pollMs, int noticeMs) {
  problem_.clear();
  placedAs_.clear();
  // The place in line is taken first: the job's turn is the moment it was
  // printed, not the moment its last byte arrived.
  auto ticket = folder_.takeTicket();
  std::string lineProblem = ticket ? "" : "the job can't keep its place in line: " + ticket.failure().text();
  auto job = folder_.newJob();
  if (!job) {
    problem_ = job.failure().text();
    return Delivery::WriteFailed;
  }
  // Before the data, so that the job's sync puts the notes on the disk too.
  std::string noteProblem;
  for (const auto& [name, value] : notes_)
    if (Status tagged = (*job)->tag(name, value); !tagged)
      noteProblem = "the job goes without its note " + name + ": " + tagged.failure().text();
  if (Status copied = copyJob(in, **job); !copied) {
    problem_ = copied.failure().text();
    return Delivery::WriteFailed;
  }
  const std::int64_t start = clock_.nowMs();
  bool noticed = false;
  for (;;) {
    if (!ticket || (*ticket)->isFirst()) {
      if (Status placed = place(**job); !placed) {
        problem_ = placed.failure().text();
        return Delivery::WriteFailed;
      }
      problem_ = lineProblem.empty() || noteProblem.empty() ? lineProblem + noteProblem
                                                             : lineProblem + "; " + noteProblem;
      return Delivery::Delivered;
    }
    std::int64_t waited = clock_.nowMs() - start;
    if (timeoutMs >= 0 && waited >= timeoutMs) return Delivery::TimedOut;
    if (!noticed && waited >= noticeMs && stillWaiting) {
      stillWaiting();
      noticed = true;
    }
    int step = timeoutMs >= 0 ? static_cast<int>(std::min<std::int64_t>(pollMs, timeoutMs - waited)) : pollMs;
    // A job printed earlier is still being written: it gives up its place
    // when it has its name.
    (*ticket)->awaitTurn(step);
  }
}

}  // namespace tolvane
