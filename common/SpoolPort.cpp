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

// The place in line is taken first: the job's turn is the moment it was
// printed, not the moment its last byte arrived.
std::optional<SpoolPort::Written> SpoolPort::write(std::istream& in, TicketWait wait) {
  problem_.clear();
  placedAs_.clear();
  Written w{folder_.takeTicket(wait), nullptr, {}, {}};
  if (!w.ticket) w.lineProblem = "the job can't keep its place in line: " + w.ticket.failure().text();
  auto job = folder_.newJob();
  if (!job) {
    problem_ = job.failure().text();
    return std::nullopt;
  }
  w.job = std::move(*job);
  // Before the data, so that the job's sync puts the notes on the disk too.
  for (const auto& [name, value] : notes_)
    if (Status tagged = w.job->tag(name, value); !tagged)
      w.noteProblem = "the job goes without its note " + name + ": " + tagged.failure().text();
  if (Status copied = copyJob(in, *w.job); !copied) {
    problem_ = copied.failure().text();
    return std::nullopt;
  }
  return w;
}

Delivery SpoolPort::named(Written& w) {
  if (Status placed = place(*w.job); !placed) {
    problem_ = placed.failure().text();
    return Delivery::WriteFailed;
  }
  problem_ = w.lineProblem.empty() || w.noteProblem.empty() ? w.lineProblem + w.noteProblem
                                                             : w.lineProblem + "; " + w.noteProblem;
  return Delivery::Delivered;
}

Delivery SpoolPort::deliver(std::istream& in, std::int64_t timeoutMs, std::function<void()> stillWaiting,
                            int pollMs, int noticeMs) {
  auto written = write(in, TicketWait::Bounded);
  if (!written) return Delivery::WriteFailed;
  auto& ticket = written->ticket;
  const std::int64_t start = clock_.nowMs();
  bool noticed = false;
  for (;;) {
    if (!ticket || (*ticket)->isFirst()) return named(*written);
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

Delivery SpoolPort::deliverWhole(std::istream& in, const std::function<Status()>& whole) {
  auto written = write(in, TicketWait::None);
  if (!written) return Delivery::WriteFailed;
  if (whole)
    if (Status judged = whole(); !judged) {
      problem_ = judged.failure().text();
      return Delivery::WriteFailed;
    }
  if (written->ticket && !(*written->ticket)->isFirst())
    written->lineProblem = "jobs printed before this one were still being written: it went ahead of them";
  return named(*written);
}

}  // namespace tolvane
