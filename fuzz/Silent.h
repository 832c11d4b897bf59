#pragma once
// Diagnostics that keep what the store says instead of writing it out: a fuzz
// run prints only its findings.
#include <string>

#include "platform/Diagnostics.h"

namespace tolvane::fuzz {

class Silent : public Diagnostics {
 public:
  void say(const std::string& line) override { last = line; }
  void report(const std::string& line) override { last = line; }
  std::string last;
};

}  // namespace tolvane::fuzz
