// tolvane-print [FILE | --stop] [--timeout SECONDS]: hands a PostScript job
// (a file, or standard input) to the spool folder as the printer port does.
// The job lands as the spool file once it is complete and the spool file is
// free. --stop hands over the stop sentinel, which ends a running assistant.
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/Layout.h"
#include "common/ProgramServices.h"
#include "common/SpoolPort.h"

using namespace tolvane;

namespace {
int usage() {
  std::cerr << "usage: tolvane-print [FILE | --stop] [--timeout SECONDS]" << std::endl;
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string file;
  int timeoutMs = -1;
  bool stop = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
      timeoutMs = std::atoi(argv[++i]) * 1000;
    } else if (std::strcmp(argv[i], "--stop") == 0) {
      stop = true;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return usage();
    } else {
      file = argv[i];
    }
  }
  if (stop && !file.empty()) return usage();
  ProgramServices p(true);
  Layout layout = currentLayout(p.env, p.win);
  const std::string& spoolDir = layout.workingDir;
  SpoolPort port(p.files, p.clock, layout.spoolFile());

  std::istringstream sentinel(stopSentinelText());
  std::ifstream in;
  std::istream* source = &std::cin;
  if (stop) {
    source = &sentinel;
  } else if (!file.empty() && file != "-") {
    in.open(file, std::ios::binary);
    if (!in) {
      std::cerr << file << ": can't be read" << std::endl;
      return 1;
    }
    source = &in;
  }
  Delivery d = port.deliver(*source, timeoutMs, [&] {
    std::cerr << "waiting for " << port.spoolFile() << " to be taken (is TolvaneA running?)" << std::endl;
  });
  switch (d) {
    case Delivery::Delivered: return 0;
    case Delivery::NoSpoolFolder: std::cerr << spoolDir << ": no spool folder" << std::endl; return 1;
    case Delivery::WriteFailed: std::cerr << spoolDir << ": the job can't be written" << std::endl; return 1;
    case Delivery::TimedOut: std::cerr << "the spool file stayed busy; the job was not printed" << std::endl; return 1;
  }
  return 1;
}
