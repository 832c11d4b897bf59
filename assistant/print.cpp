// tolvane-print [FILE | --stop] [--timeout SECONDS]: hands a PostScript job
// (a file, or standard input) to the spool folder as the printer port does.
// The job lands as the spool file once it is complete, the jobs printed
// before it have been taken, and the spool file is free. Until then it has no
// name in the spool folder, so that nothing of it stays when the command is
// interrupted. --stop hands over the stop sentinel, which ends a running
// assistant.
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/Layout.h"
#include "common/PrintArguments.h"
#include "common/ProgramServices.h"
#include "common/SpoolPort.h"
#include "platform/linux/LinuxSpoolFolder.h"

using namespace tolvane;

int main(int argc, char** argv) {
  auto args = parsePrintArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!args) {
    std::cerr << "usage: tolvane-print [FILE | --stop] [--timeout SECONDS]  (SECONDS: 0 to " << kMaxTimeoutSeconds
              << ")" << std::endl;
    return 2;
  }
  ProgramServices p(true);
  Layout layout = currentLayout(p.env, p.win);
  std::string spoolDir = p.files.resolve(layout.workingDir).value_or(layout.workingDir);

  std::istringstream sentinel(stopSentinelText());
  std::ifstream in;
  std::istream* source = &std::cin;
  if (args->stop) {
    source = &sentinel;
  } else if (!args->file.empty() && args->file != "-") {
    in.open(args->file, std::ios::binary);
    if (!in) {
      p.diagnostics.say(args->file + ": can't be read");
      return 1;
    }
    source = &in;
  }
  auto folder = LinuxSpoolFolder::open(spoolDir, p.clock);
  if (!folder) {
    p.diagnostics.say(spoolDir + ": no spool folder (" + folder.failure().text() + ")");
    return 1;
  }
  SpoolPort port(**folder, p.clock, kSpoolFileName);
  Delivery d = port.deliver(*source, args->timeoutMs, [&] {
    p.diagnostics.say("waiting for " + layout.spoolFile() + " to be taken (is TolvaneA running?)");
  });
  switch (d) {
    case Delivery::Delivered:
      if (!port.problem().empty()) p.diagnostics.say(port.problem());
      return 0;
    case Delivery::WriteFailed: p.diagnostics.say(spoolDir + ": the job can't be written: " + port.problem()); return 1;
    case Delivery::TimedOut: p.diagnostics.say("the spool file stayed busy; the job was not printed"); return 1;
  }
  return 1;
}
