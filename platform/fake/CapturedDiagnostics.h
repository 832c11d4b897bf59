#pragma once
// The test form of Diagnostics: every line kept for the test to read.
#include <string>
#include <vector>

#include "platform/Diagnostics.h"

namespace tolvane {

// Keeps every line for the test to read.
class CapturedDiagnostics : public Diagnostics {
 public:
  void say(const std::string& line) override { said_.push_back(line); }
  void report(const std::string& line) override { reported_.push_back(line); }
  const std::vector<std::string>& said() const { return said_; }
  const std::vector<std::string>& reported() const { return reported_; }
  // Whether a line said holds the text.
  bool saidSomething(const std::string& part) const {
    for (const auto& l : said_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  std::vector<std::string> said_, reported_;
};

}  // namespace tolvane
