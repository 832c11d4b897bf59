#pragma once
// The programs' form of Diagnostics: lines on standard error and standard
// output, flushed one by one.
#include <iostream>

#include "platform/Diagnostics.h"

namespace tolvane {

// Lines on two streams, standard error and standard output unless told
// otherwise; each line is flushed at once, so that it survives a crash, and
// handed over whole with its line end: standard error is unbuffered, and a
// line written in two parts can be split by another process writing into
// the same pipe (CUPS reads the backend's and the filters' lines from one).
class LinuxDiagnostics : public Diagnostics {
 public:
  explicit LinuxDiagnostics(std::ostream& err = std::cerr, std::ostream& out = std::cout) : err_(err), out_(out) {}
  void say(const std::string& line) override { err_ << line + '\n' << std::flush; }
  void report(const std::string& line) override { out_ << line + '\n' << std::flush; }

 private:
  std::ostream& err_;
  std::ostream& out_;
};

}  // namespace tolvane
