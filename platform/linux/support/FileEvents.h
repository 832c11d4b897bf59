#pragma once
// A wait for changes to one file or folder, through inotify: a process that
// waits for another to do something sleeps until the kernel says that
// something happened, rather than looking again and again.
#include <memory>
#include <string>

#include "base/Result.h"

namespace tolvane {

class FileEvents {
 public:
  // Watches the file or folder that the descriptor fd stands for, for the
  // events in mask (IN_* of sys/inotify.h).
  static Result<std::unique_ptr<FileEvents>> watch(int fd, unsigned mask);
  ~FileEvents();
  FileEvents(const FileEvents&) = delete;
  FileEvents& operator=(const FileEvents&) = delete;

  // Sleeps until one of the events has happened since the last wait (or
  // since the watch began), or maxMs passed. The events are then consumed.
  // True when an event came.
  bool wait(int maxMs);

 private:
  explicit FileEvents(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace tolvane
