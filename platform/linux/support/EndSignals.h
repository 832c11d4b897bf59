#pragma once
// SIGTERM, SIGINT and SIGHUP as an event of the program's own thread: the
// handler only writes the signal's number into a pipe, and Qt's event loop
// (or the next event pump of a wait) reads it and calls the program back, so
// that the program ends as it would when its window is closed: its helpers
// stopped, its temporary files removed. A signal that the program was
// started to ignore stays ignored. One at a time per process.
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tolvane {

class EndSignals {
 public:
  explicit EndSignals(std::function<void(int signal)> onSignal);
  ~EndSignals();  // the signals get their former actions back
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;
  bool armed() const { return notifier_ != nullptr; }

 private:
  void deliver();
  std::function<void(int)> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

// The descriptor that becomes readable when one of these signals has come
// and is not yet delivered; -1 when no EndSignals is armed. A wait that
// sleeps in the kernel watches it too, so that no signal waits for its end.
int endSignalsPending();

}  // namespace tolvane
