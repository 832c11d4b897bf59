#include "platform/linux/support/ExitCleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tolvane {

namespace {

// A fixed table, so that a signal handler can read it without allocating.
struct Slot {
  volatile std::sig_atomic_t used = 0;
  int dirFd = -1;
  char name[256] = {};
};
constexpr int kSlots = 16;
Slot slots[kSlots];
std::mutex table;

void removeAll() {
  for (auto& s : slots)
    if (s.used) ::unlinkat(s.dirFd, s.name, 0);
}

void onSignal(int sig) {
  removeAll();
  // SA_RESETHAND has put the default action back: the signal ends the
  // process as it would have.
  ::raise(sig);
}

// The signals that end a process by default. One whose action someone has
// changed (ignored, or handled by a sanitizer) is left as it is.
void installOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit(removeAll);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                    SIGVTALRM, SIGPROF, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
      struct sigaction old {};
      if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) continue;
      struct sigaction act {};
      act.sa_handler = onSignal;
      act.sa_flags = SA_RESETHAND;
      sigfillset(&act.sa_mask);
      ::sigaction(sig, &act, nullptr);
    }
  });
}

}  // namespace

int createRemovedAtExit(int dirFd, const std::string& name, int flags, unsigned mode, int& slot) {
  slot = -1;
  if (name.size() >= sizeof slots[0].name) {
    errno = ENAMETOOLONG;
    return -1;
  }
  installOnce();
  std::lock_guard<std::mutex> guard(table);
  int free = 0;
  while (free < kSlots && slots[free].used) ++free;
  if (free == kSlots) {
    errno = EMFILE;
    return -1;
  }
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &old);
  int fd = ::openat(dirFd, name.c_str(), flags, mode);
  int error = errno;
  if (fd >= 0) {
    slots[free].dirFd = dirFd;
    std::strcpy(slots[free].name, name.c_str());
    slots[free].used = 1;
    slot = free;
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return fd;
}

void forget(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  std::lock_guard<std::mutex> guard(table);
  slots[slot].used = 0;
}

}  // namespace tolvane
