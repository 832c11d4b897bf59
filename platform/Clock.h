#pragma once
// Sleeping and letting pending window events run, replaceable in tests.
#include <cstdint>

namespace tolvane {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void sleep(int ms) = 0;
  // Lets the pending window events run once.
  virtual void pumpEvents() = 0;
  virtual std::int64_t nowMs() const = 0;
};

}  // namespace tolvane
