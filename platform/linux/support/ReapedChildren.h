#pragma once
// The children that a process service started, reaped the moment they end.
// Each child has a thread of its own that sleeps until the child ends
// (waitid without reaping) and then reaps it under the table's lock, keeping
// its exit status: no ended child stays a zombie until someone asks after
// it, and a child is signalled only while it is not reaped, so that a
// process number that another process has taken over meanwhile is never
// reached.
#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tolvane {

class ReapedChildren {
 public:
  ReapedChildren();
  // No notice is given any more once the table's owner is gone.
  ~ReapedChildren();
  ReapedChildren(const ReapedChildren&) = delete;
  ReapedChildren& operator=(const ReapedChildren&) = delete;
  // Called each time a task from add() ends, right after it is reaped, so
  // that the owner need not keep asking: on the reaping thread, with the
  // table locked. It must only pass the news on (post an event to the
  // program's own thread) and never ask the table anything. nullptr: none.
  void onEnded(std::function<void()> notice);
  // A task just started: reaped when it ends, its exit status kept.
  void add(pid_t pid);
  // A program that lives on its own: reaped when it ends, nothing kept.
  void addDetached(pid_t pid);
  // Whether the task still runs; false for one not known here.
  bool isRunning(pid_t pid);
  // Waits at most maxMs for the task's end; true when it has ended.
  bool waitFor(pid_t pid, int maxMs);
  // Ends a task that still runs (SIGTERM, then SIGKILL); its status is kept.
  void stop(pid_t pid);
  // The exit status of a task that has ended; nullopt while it runs.
  std::optional<int> exitStatus(pid_t pid);

  struct Table {
    std::mutex lock;
    std::map<pid_t, std::optional<int>> tasks;  // nullopt while it runs
    std::vector<pid_t> unwatched;               // detached children without a thread, reaped when one is added
    std::function<void()> ended;                // onEnded's notice
  };

 private:
  std::shared_ptr<Table> table_;
};

}  // namespace tolvane
