#pragma once
// Starting programs from an argument vector, without a shell. The map of the
// process services, and where each part lives:
//   Processes (here)        the interface the flows use; its Linux form is
//                           LinuxProcesses (platform/linux), its test form
//                           FakeProcesses (platform/fake, on the virtual clock).
//   InstanceLock            whether a program of this user runs already
//                           (platform/InstanceLock.h): LinuxInstanceLock,
//                           over SingleInstance's lock file; FakeInstanceLock.
// Linux helpers behind them (platform/linux/support), which have no test form:
//   Spawn                   the one place that starts a process: spawnProcess
//                           for a program, forkWorker for a function of ours
//                           in a forked child; waitForExit reaps.
//   ReapedChildren          LinuxProcesses' table of children, each reaped
//                           the moment it ends.
//   ChildWait               bounded waits for a child's end (pidfd), endChild.
//   LimitedChild            work in a worker under a hard limit that the
//                           parent keeps (the CUPS backend's hand-over).
//   BoundedRun              a program of ours on data from outside, under a
//                           memory and a time limit, its answer bounded
//                           (the PDF reader that LinuxPdfDocuments starts).
//   EndSignals              SIGTERM, SIGINT, SIGHUP as an event of the
//                           program's own thread.
//   ExitCleanup             temporary files removed when the process ends.
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"

namespace tolvane {

using TaskId = long;

enum class WindowStyle { Normal = 1, MinimizedNoFocus = 7 };

// Whether a started task may outlive this process: a program that the user
// works with may; a helper that works for us (Ghostscript) ends with us,
// however we end.
enum class Lifetime { Own, EndsWithUs };

// Where a started program keeps its temporary files. Inherited: in our temp
// folder (TMPDIR), which others may share. OfItsOwn: in a new folder of its
// own, the user's alone (mode 0700, an unpredictable name, made in our
// TMPDIR where that is a folder of the user's own, else in /tmp), named to
// it by TMPDIR, TEMP and TMP, and removed with all it holds as soon as the
// program is seen to have ended (isRunning, waitFor, stop, exitStatus; a
// run, at its end). For a program that runs what others wrote: Ghostscript
// lets a document read and write its temp folder, and a link that someone
// else planted in a shared one leads wherever they like.
enum class TempFolder { Inherited, OfItsOwn };

struct RunResult {
  bool started = false;
  int exitStatus = -1;
  std::string output;                             // standard output
  std::optional<Failure> failure = std::nullopt;  // why the program could not start
  bool timedOut = false;                          // it ran past its limit and was stopped
};

// No limit on a run.
inline constexpr int kNoLimit = -1;

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts a program given as arguments, argv[0] the program as find() finds
  // it: a path is one whole, blanks and all, never cut into a shorter
  // program and arguments. When it can't start, the Failure says why:
  // operation "start", the program, the error number. A task that ends is
  // reaped at once, whether or not anyone asks after it; its exit status is
  // kept. A temp folder of its own that can't be made keeps it from
  // starting (operation "make folder", or "trust the folder").
  virtual Result<TaskId> start(const std::vector<std::string>& argv, WindowStyle style,
                               Lifetime lifetime = Lifetime::Own, TempFolder temp = TempFolder::Inherited) = 0;
  // Whether the task still runs; once it has ended its exit status is kept.
  virtual bool isRunning(TaskId task) = 0;
  // Waits for the task's end, at most maxMs, sleeping rather than asking
  // again and again. True when it has ended (its exit status is then kept,
  // and a task that is unknown or ended before counts as ended). False when
  // it still runs: maxMs passed, or a signal came meanwhile and the caller
  // should let it be handled before it waits on.
  virtual bool waitFor(TaskId task, int maxMs) = 0;
  // Ends a task that still runs: asks it to end, and kills it when it has
  // not ended within a short bound (2 s). Its exit status is kept.
  virtual void stop(TaskId task) = 0;
  // The exit status of an ended task (128 + signal when killed).
  virtual std::optional<int> exitStatus(TaskId task) = 0;
  // Starts a program given as arguments, detached; done when it started. It
  // is reaped when it ends, and nothing of it is kept.
  virtual Status startDetached(const std::vector<std::string>& argv) = 0;
  // Runs a program given as arguments to its end and keeps its output. With
  // a limit in ms, a program still running then is stopped as stop() ends a
  // task, and the result says it timed out.
  virtual RunResult run(const std::vector<std::string>& argv, int limitMs = kNoLimit,
                        TempFolder temp = TempFolder::Inherited) = 0;
  // The program's path as start() would run it: a name without a slash is
  // looked up on the PATH; a path is matched without regard to case.
  virtual std::optional<std::string> find(const std::string& name) const = 0;
};

}  // namespace tolvane
