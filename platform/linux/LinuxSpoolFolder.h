#pragma once
// The Linux form of SpoolFolder: the folder held open by its descriptor,
// jobs linked into place complete, and the line of jobs waiting their turn.
#include "platform/Clock.h"
#include "platform/SpoolFolder.h"

namespace tolvane {

// The spool folder on Linux, held open as a folder descriptor. A job is an
// UnnamedFile linked into place. The line of waiting jobs is the file
// ".tolvane-queue" in the folder: it holds the next ticket's number, taken
// under a lock on its first byte, and each waiting job holds a lock (an
// open file description lock, which the kernel drops with its process) on
// the byte of its number; a job is first when no byte below its own is
// locked. A job that waits for its turn sleeps until a ticket is given up
// (the queue file closed after writing).
class LinuxSpoolFolder : public SpoolFolder {
 public:
  // Opens the folder itself: a symbolic link in its place is refused.
  // unnamedFiles false writes jobs under hidden names even where the file
  // system has unnamed files.
  static Result<std::unique_ptr<LinuxSpoolFolder>> open(const std::string& path, Clock& clock,
                                                        bool unnamedFiles = true);
  ~LinuxSpoolFolder() override;
  const std::string& path() const override { return path_; }
  using SpoolFolder::takeTicket;
  // A queue file that is no regular file fails; so, with TicketWait::None,
  // does a counter that is held now, or one whose next numbers others hold.
  Result<std::unique_ptr<QueueTicket>> takeTicket(TicketWait wait) override;
  Result<std::unique_ptr<PendingJob>> newJob() override;
  Result<std::vector<std::string>> names() const override;
  // Whether the folder that was opened belongs to that user.
  bool ownedBy(unsigned uid) const;
  // From now on a wait for a turn in line sleeps in the kernel until the job
  // before it lets its place go, rather than for its whole time on the
  // clock; that time stays its bound.
  void watchForChanges() { watch_ = true; }

  static inline const std::string kQueueFileName = ".tolvane-queue";
  static inline const std::string kHiddenJobPrefix = ".tolvane-job-";

 private:
  LinuxSpoolFolder(int dirFd, std::string path, Clock& clock, bool unnamed)
      : dirFd_(dirFd), path_(std::move(path)), clock_(clock), unnamed_(unnamed) {}
  int dirFd_;
  std::string path_;
  Clock& clock_;
  bool unnamed_;
  bool watch_ = false;
};

}  // namespace tolvane
