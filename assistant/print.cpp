// tolvane-print [FILE] [--timeout SECONDS]: hands a PostScript job (a file,
// or standard input) to the spool folder as the printer port does. The job
// lands as "tolvane.ps" once it is complete and the spool file is free.
#include <cstring>
#include <fstream>
#include <iostream>

#include "common/SpoolPort.h"
#include "common/ProgramServices.h"

using namespace tolvane;

int main(int argc, char** argv) {
  std::string file;
  int timeoutMs = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
      timeoutMs = std::atoi(argv[++i]) * 1000;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::cerr << "usage: tolvane-print [FILE] [--timeout SECONDS]" << std::endl;
      return 2;
    } else {
      file = argv[i];
    }
  }
  ProgramServices p(true);
  std::string spoolDir = p.env.get("TolvaneWorkingDir");
  if (spoolDir.empty()) spoolDir = joinPath(p.win.ProgramFilesDir(), "Tolvane");
  SpoolPort port(p.files, p.clock, joinPath(spoolDir, "tolvane.ps"));

  std::ifstream in;
  if (!file.empty() && file != "-") {
    in.open(file, std::ios::binary);
    if (!in) {
      std::cerr << file << ": can't be read" << std::endl;
      return 1;
    }
  }
  std::istream& source = file.empty() || file == "-" ? std::cin : in;
  Delivery d = port.deliver(source, timeoutMs, [&] {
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
