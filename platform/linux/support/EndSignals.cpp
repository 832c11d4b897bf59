/*
 * Turns SIGTERM, SIGINT and SIGHUP into calls on the program's thread through a pipe: the handler
 * writes one byte per signal, and a QSocketNotifier on the read end calls deliver, which drains
 * the pipe and calls the callback once per byte. The pipe lives at file scope, so while one
 * EndSignals is armed, any other created meanwhile stays unarmed. The destructor gives the signals
 * their former actions back before it closes the pipe.
 */
#include "platform/linux/support/EndSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <iterator>

namespace tolvane {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int pipeFds[2] = {-1, -1};

void onSignal(int signal) {
  // errno is restored after the write, so the interrupted code sees its own value.
  int saved = errno;
  unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe holds enough signals already: this one may go.
  [[maybe_unused]] auto written = ::write(pipeFds[1], &number, 1);
  errno = saved;
}

struct sigaction before[std::size(kSignals)];

// A signal that was ignored when the program started (nohup, a background
// job of a script) stays ignored.
void catchSignals() {
  struct sigaction action = {};
  action.sa_handler = onSignal;
  ::sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls interrupted by these signals resume.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], nullptr, &before[i]);
    if (before[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &action, nullptr);
  }
}

void restoreSignals() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &before[i], nullptr);
}

}  // namespace

EndSignals::EndSignals(std::function<void(int)> onSignalCall) : onSignal_(std::move(onSignalCall)) {
  // Non-blocking, so the handler never blocks on a full pipe and deliver's loop stops once the
  // pipe is empty.
  if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { deliver(); });
  catchSignals();
}

EndSignals::~EndSignals() {
  if (!notifier_) return;
  // Actions are restored before the pipe closes, so no handler writes to a closed descriptor.
  restoreSignals();
  notifier_.reset();
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

int endSignalsPending() { return pipeFds[0]; }

void EndSignals::deliver() {
  unsigned char number = 0;
  while (::read(pipeFds[0], &number, 1) == 1) onSignal_(number);
}

}  // namespace tolvane
