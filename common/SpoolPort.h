#pragma once
// The printer port's side of the spool folder: a job is written under a
// temporary name and renamed to the spool file only when it is complete and
// only when the spool file is free, so that the assistant never takes half a
// job and no job overwrites another. The print command and the CUPS backend
// both hand their jobs over through it.
#include <functional>
#include <istream>
#include <string>

#include "platform/Clock.h"
#include "platform/Files.h"

namespace tolvane {

enum class Delivery { Delivered, NoSpoolFolder, WriteFailed, TimedOut };

class SpoolPort {
 public:
  SpoolPort(const Files& files, Clock& clock, std::string spoolFile)
      : files_(files), clock_(clock), spoolFile_(std::move(spoolFile)) {}

  // Copies the whole job from in, then waits (polling every pollMs) for the
  // spool file to be free and puts the job there. timeoutMs < 0 waits as
  // long as it takes; stillWaiting is called once after noticeMs.
  Delivery deliver(std::istream& in, int timeoutMs = -1, std::function<void()> stillWaiting = nullptr,
                   int pollMs = 200, int noticeMs = 10000);

  const std::string& spoolFile() const { return spoolFile_; }

 private:
  const Files& files_;
  Clock& clock_;
  std::string spoolFile_;
};

}  // namespace tolvane
