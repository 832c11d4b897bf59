/*
 * Real time on the monotonic steady clock, so changes to wall time never affect it.
 */
#include "platform/linux/LinuxClock.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace tolvane {

void LinuxClock::sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void LinuxClock::pumpEvents() {
  // Without a Qt application there is nothing to pump.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

std::int64_t LinuxClock::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace tolvane
