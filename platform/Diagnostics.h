#pragma once
// What a program tells the person or script that runs it, besides its
// windows: standard error and standard output in the programs, captured in
// tests.
#include <string>

namespace tolvane {

class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // A line about something that went wrong or that the user should know.
  virtual void say(const std::string& line) = 0;
  // A result line that scripts read (the converter's "PDF: <path>").
  virtual void report(const std::string& line) = 0;
};

}  // namespace tolvane
