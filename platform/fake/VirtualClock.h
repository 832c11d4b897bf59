#pragma once
// A clock that never sleeps: sleep advances virtual time, and actions
// scheduled for a time run at the first event pump at or after it.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace tolvane {

class VirtualClock : public Clock {
 public:
  void sleep(int ms) override;
  void pumpEvents() override;
  std::int64_t nowMs() const override { return now_; }

  void at(std::int64_t ms, std::function<void()> action);
  // When the earliest scheduled action is due; nullopt when none waits.
  std::optional<std::int64_t> nextDue() const;
  int pumps() const { return pumps_; }
  const std::vector<int>& sleeps() const { return sleeps_; }
  std::int64_t totalSlept() const;
  // Guards against a flow that would wait forever on a broken fake.
  void setLimit(std::int64_t ms) { limit_ = ms; }

 private:
  std::int64_t now_ = 0;
  std::int64_t limit_ = 24LL * 3600 * 1000;
  int pumps_ = 0;
  std::vector<int> sleeps_;
  std::multimap<std::int64_t, std::function<void()>> due_;
};

}  // namespace tolvane
