#pragma once
// The printer port's side of the spool folder: a job is written where the
// assistant can't see it and gets a name only when it is complete, so that
// the assistant never takes half a job and no job overwrites another. The
// name is the spool file when that is free and no job waits, else the next
// place in the line of waiting jobs (SpoolQueue.h); jobs get their names in
// the order in which they were printed. A job never waits for the assistant:
// once it has its name the port is done with it. The print command, the CUPS
// backend and Setup's stop request hand their jobs over through it.
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/SpoolFolder.h"

namespace tolvane {

enum class Delivery { Delivered, WriteFailed, TimedOut };

class SpoolPort {
 public:
  SpoolPort(SpoolFolder& folder, Clock& clock, std::string spoolFileName)
      : folder_(folder), clock_(clock), spoolFileName_(std::move(spoolFileName)) {}

  // Takes a place in the line, copies the whole job from in, then waits
  // until every job printed before it has its name or has given up, and
  // names the job. Each wait is the ticket's, at most pollMs, after which it
  // looks again. timeoutMs < 0 waits as long as it takes; stillWaiting is
  // called once after noticeMs.
  Delivery deliver(std::istream& in, std::int64_t timeoutMs = -1, std::function<void()> stillWaiting = nullptr,
                   int pollMs = 200, int noticeMs = 10000);

  // A job that is whole before it comes (CUPS holds a job complete before
  // its backend runs) and that must never wait on its user's behalf, since
  // others wait for it: it takes a place in line only where that costs no
  // wait (TicketWait::None), so that the user's print commands after it
  // wait for it; but it waits for no job before it. Where jobs printed
  // earlier are still being written, it takes its place behind the last job
  // that has its name, ahead of them, and problem() says so. Once written it
  // is judged by whole(): a job refused there gets no name (WriteFailed,
  // with whole's reason). Never TimedOut.
  Delivery deliverWhole(std::istream& in, const std::function<Status()>& whole = nullptr);

  // A note (PendingJob::tag) that every job delivered from now on carries.
  // Where the file system keeps no notes the job goes without it, and
  // problem() says so.
  void addNote(std::string name, std::string value) { notes_.emplace_back(std::move(name), std::move(value)); }

  // Why the last delivery failed; or, after one that was delivered, why it
  // could not keep its place in line or its notes (empty when it did).
  const std::string& problem() const { return problem_; }
  // The name the last delivered job got in the folder.
  const std::string& placedAs() const { return placedAs_; }

 private:
  // A job taken into line and written whole, not named yet.
  struct Written {
    Result<std::unique_ptr<QueueTicket>> ticket;
    std::unique_ptr<PendingJob> job;
    std::string lineProblem, noteProblem;
  };
  std::optional<Written> write(std::istream& in, TicketWait wait);
  Status place(PendingJob& job);
  Delivery named(Written& written);

  SpoolFolder& folder_;
  Clock& clock_;
  std::string spoolFileName_;
  std::string problem_, placedAs_;
  std::vector<std::pair<std::string, std::string>> notes_;
};

}  // namespace tolvane
