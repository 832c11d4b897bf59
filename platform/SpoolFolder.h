#pragma once
// The spool folder as a printer port writes to it. A job is written where
// nobody can take it up and gets a name only when it is complete; jobs get
// their names in the order in which they came.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace tolvane {

// A job on its way into the folder. Until it is placed it has no name that
// anyone could take up, and it is gone with this object (or its process).
class PendingJob {
 public:
  virtual ~PendingJob() = default;
  virtual Status write(std::string_view bytes) = 0;
  // Puts the whole job on the disk; called after the last write.
  virtual Status complete() = 0;
  // Attaches a note to the job (Files::tag reads it), before it is placed.
  // Fails where the file system keeps no such notes.
  virtual Status tag(const std::string& name, const std::string& value) = 0;
  // Gives the job the name, never over a file that stands there in any
  // case: fails with EEXIST while the name is taken.
  virtual Status place(const std::string& name) = 0;
  // A path by which the job's bytes can be read back while this object
  // lives, placed or not; empty where there is none.
  virtual std::string contentPath() const { return {}; }
};

// A place in the line of jobs that wait to be named. It is given up
// with this object, and by the system when its process dies.
class QueueTicket {
 public:
  virtual ~QueueTicket() = default;
  // Whether every job that came earlier has been placed or has given up.
  virtual bool isFirst() const = 0;
  // Sleeps until an earlier job may have left the line, at most maxMs.
  virtual void awaitTurn(int maxMs) = 0;
};

// How long taking a ticket may wait for the line's counter, which each
// port holds only for a moment: a short bounded while (the print command,
// which waits for its turn anyway), or not at all (a job that must never
// wait on its user's behalf: the CUPS backend's, for which others wait).
enum class TicketWait { Bounded, None };

class SpoolFolder {
 public:
  virtual ~SpoolFolder() = default;
  virtual const std::string& path() const = 0;
  Result<std::unique_ptr<QueueTicket>> takeTicket() { return takeTicket(TicketWait::Bounded); }
  virtual Result<std::unique_ptr<QueueTicket>> takeTicket(TicketWait wait) = 0;
  virtual Result<std::unique_ptr<PendingJob>> newJob() = 0;
  // The names in the folder now.
  virtual Result<std::vector<std::string>> names() const = 0;
};

// Opens the spool folder of a port by its path, with the checks that the
// program needs: the print command, the CUPS backend and Setup each hand jobs
// to it through this.
class SpoolFolders {
 public:
  virtual ~SpoolFolders() = default;
  virtual Result<std::unique_ptr<SpoolFolder>> open(const std::string& path) = 0;
};

}  // namespace tolvane
