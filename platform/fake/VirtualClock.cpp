/*
 * Time moves only when sleep adds to it. pumpEvents runs every scheduled action whose time has
 * come, earliest first, and nextDue lets a wait stop at the next one.
 */
#include "VirtualClock.h"

#include <numeric>
#include <stdexcept>

namespace tolvane {

void VirtualClock::sleep(int ms) {
  now_ += ms;
  sleeps_.push_back(ms);
  // The sleep is added and recorded before the limit check, so the sleep that throws still counts.
  if (now_ > limit_) throw std::runtime_error("virtual clock passed its limit: a wait that never ends");
}

void VirtualClock::pumpEvents() {
  ++pumps_;
  // Each action is removed before it runs, so an action it schedules for now or earlier also runs
  // in this pump.
  while (!due_.empty() && due_.begin()->first <= now_) {
    auto action = std::move(due_.begin()->second);
    due_.erase(due_.begin());
    action();
  }
}

void VirtualClock::at(std::int64_t ms, std::function<void()> action) { due_.emplace(ms, std::move(action)); }

std::optional<std::int64_t> VirtualClock::nextDue() const {
  if (due_.empty()) return std::nullopt;
  return due_.begin()->first;
}

std::int64_t VirtualClock::totalSlept() const {
  return std::accumulate(sleeps_.begin(), sleeps_.end(), std::int64_t{0});
}

}  // namespace tolvane
