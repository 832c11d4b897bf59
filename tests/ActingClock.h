#pragma once
// The virtual clock, and something that happens meanwhile at each sleep of
// the code under test (another process taking a file, a lock released): the
// act is told how long the sleep was and the virtual time after it.
#include <cstdint>
#include <functional>

#include "platform/fake/VirtualClock.h"

namespace tolvane::test {

class ActingClock : public Clock {
 public:
  ActingClock() : clock_(own_) {}
  explicit ActingClock(VirtualClock& clock) : clock_(clock) {}  // acts on a clock the test shares
  ActingClock(const ActingClock&) = delete;
  ActingClock& operator=(const ActingClock&) = delete;

  std::function<void(int sleptMs, std::int64_t nowMs)> act = [](int, std::int64_t) {};

  void sleep(int ms) override {
    clock_.sleep(ms);
    act(ms, clock_.nowMs());
  }
  void pumpEvents() override { clock_.pumpEvents(); }
  std::int64_t nowMs() const override { return clock_.nowMs(); }

 private:
  VirtualClock own_;
  VirtualClock& clock_;
};

}  // namespace tolvane::test
