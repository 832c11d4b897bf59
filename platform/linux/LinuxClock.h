#pragma once
// The Linux form of Clock: real time, real sleeps, and Qt's event pump.
#include "platform/Clock.h"

namespace tolvane {

// The real clock; the event pump is Qt's when a Qt application exists.
class LinuxClock : public Clock {
 public:
  void sleep(int ms) override;
  void pumpEvents() override;
  std::int64_t nowMs() const override;
};

}  // namespace tolvane
