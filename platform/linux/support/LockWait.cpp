#include "platform/linux/support/LockWait.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace tolvane {

namespace {

// The signal that ends a wait at its bound: aimed at the waiting thread only,
// handled by doing nothing, so that the wait returns with EINTR.
int wakeSignal() { return SIGRTMIN + 5; }

void installQuietHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction quiet {};
    quiet.sa_handler = [](int) {};
    ::sigemptyset(&quiet.sa_mask);
    quiet.sa_flags = 0;  // no SA_RESTART: the wait is broken off
    ::sigaction(wakeSignal(), &quiet, nullptr);
  });
}

struct flock byteLock(short type, off_t at) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = at;
  l.l_len = 1;
  return l;
}

// A timer of this thread's that sends wakeSignal after ms, and every 5 ms
// after that: one that came before the wait began is followed by another.
class WakeTimer {
 public:
  explicit WakeTimer(int ms) {
    struct sigevent ev {};
    ev.sigev_notify = SIGEV_THREAD_ID;
    ev.sigev_signo = wakeSignal();
    ev.sigev_notify_thread_id = ::gettid();
    if (::timer_create(CLOCK_MONOTONIC, &ev, &timer_) != 0) return;
    made_ = true;
    struct itimerspec when {};
    when.it_value.tv_sec = ms / 1000;
    when.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L + 1;
    when.it_interval.tv_nsec = 5000000L;
    ::timer_settime(timer_, 0, &when, nullptr);
  }
  ~WakeTimer() {
    if (made_) ::timer_delete(timer_);
  }
  bool made() const { return made_; }

 private:
  timer_t timer_{};
  bool made_ = false;
};

}  // namespace

bool lockByte(int fd, off_t at, short type) {
  struct flock l = byteLock(type, at);
  return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

bool byteHeldByOther(int fd, off_t at) {
  struct flock l = byteLock(F_WRLCK, at);
  return ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

ByteWait awaitByteFree(int fd, off_t at, int maxMs) {
  if (maxMs <= 0) return byteHeldByOther(fd, at) ? ByteWait::StillHeld : ByteWait::Free;
  installQuietHandler();
  sigset_t wake, before;
  ::sigemptyset(&wake);
  ::sigaddset(&wake, wakeSignal());
  ::pthread_sigmask(SIG_UNBLOCK, &wake, &before);
  ByteWait result = ByteWait::CantWait;
  {
    WakeTimer timer(maxMs);
    struct flock l = byteLock(F_WRLCK, at);
    // Without a timer there is no bound on a blocking wait: only a look.
    if (timer.made()) result = ::fcntl(fd, F_OFD_SETLKW, &l) == 0 ? ByteWait::Free : ByteWait::StillHeld;
    else if (lockByte(fd, at, F_WRLCK)) result = ByteWait::Free;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (result == ByteWait::Free) lockByte(fd, at, F_UNLCK);
  return result;
}

}  // namespace tolvane
