// tolvane-print [--printer NAME] [FILE | -] [--timeout SECONDS]: prints a
// PostScript job (a file, or standard input) to a printer of the embedded
// spooler, "Tolvane" unless named, as its port does: the printer is found by
// name (in any case) in the registry store, and the job goes into the file
// that is its port, or, while that is taken, into the line of jobs that wait
// behind it ("tolvane.ps.1", ...). It gets its name once it is complete and
// the jobs printed before it have theirs; until then it has no name in the
// port's folder, so that nothing of it stays when the command is
// interrupted. The command ends as soon as its job has its name: it never
// waits for the assistant.
// tolvane-print --stop [--timeout SECONDS] hands the stop sentinel to the
// spool folder of this user's installation, which ends a running assistant.
//
// Exit status (a CUPS backend maps them):
//   0  printed
//   1  the job could not be written: the input can't be read, the port is no
//      file path, its folder can't be opened, or the writing failed
//   2  usage
//   3  no such printer, or the registry store that lists them can't be read
//   4  a job printed before it was still being written past --timeout; this
//      job was not printed
#include <fstream>
#include <iostream>
#include <sstream>
#include <variant>

#include "common/Layout.h"
#include "common/PrintArguments.h"
#include "common/PrinterPort.h"
#include "common/ProgramServices.h"
#include "common/RegistrySpooler.h"
#include "common/SpoolPort.h"
#include "platform/StageTrace.h"
#include "platform/linux/LinuxSpoolFolders.h"

using namespace tolvane;

namespace {

enum ExitStatus { kPrinted = 0, kNotWritten = 1, kUsage = 2, kNoPrinter = 3, kBusy = 4 };

// A waiting job sleeps until the line changes; it looks again after this
// long in any case (a print command killed before it gives up its place can
// wake the next one too early to see it gone).
constexpr int kLookAgainMs = 1000;

int deliver(ProgramServices& p, const PortFile& target, std::istream& source, std::int64_t timeoutMs) {
  LinuxSpoolFolders folders(p.files, p.clock);
  auto folder = folders.open(target.folder);
  if (!folder) {
    p.diagnostics.say(target.folder + ": no spool folder (" + folder.failure().text() + ")");
    return kNotWritten;
  }
  const std::string folderPath = (*folder)->path();
  const std::string file = joinPath(folderPath, target.fileName);
  SpoolPort port(**folder, p.clock, target.fileName);
  Delivery d = port.deliver(
      source, timeoutMs,
      [&] { p.diagnostics.say("waiting for the jobs printed before this one to be written into " + folderPath); },
      kLookAgainMs);
  switch (d) {
    case Delivery::Delivered:
      traceStage("named", port.placedAs());
      if (!port.problem().empty()) p.diagnostics.say(port.problem());
      return kPrinted;
    case Delivery::WriteFailed:
      p.diagnostics.say(file + ": the job can't be written: " + port.problem());
      return kNotWritten;
    case Delivery::TimedOut:
      p.diagnostics.say("a job printed before this one was still being written into " + folderPath +
                        " when the time ran out; this job was not printed");
      return kBusy;
  }
  return kNotWritten;
}

// The port of the printer, or the exit status that says why there is none.
std::variant<PortFile, int> printerTarget(ProgramServices& p, const std::string& printerName) {
  RegistrySpooler spooler(p.store);
  auto printer = findPrinter(spooler, printerName);
  if (!printer) {
    bool missing = printer.failure().errorNumber == ENOENT;
    p.diagnostics.say("no printer \"" + printerName + "\" in " + p.store.path() +
                      (missing ? "" : ": " + printer.failure().text()));
    return kNoPrinter;
  }
  auto port = portFile(printer->port);
  if (!port) {
    p.diagnostics.say("the printer \"" + printer->name + "\" prints to \"" + printer->port +
                      "\", which is no file path; the job can't be written");
    return kNotWritten;
  }
  return *port;
}

}  // namespace

int main(int argc, char** argv) {
  traceStage("start");
  auto args = parsePrintArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!args) {
    std::cerr << "usage: tolvane-print [--printer NAME] [FILE | -] [--timeout SECONDS]\n"
                 "       tolvane-print --stop [--timeout SECONDS]   (SECONDS: 0 to "
              << kMaxTimeoutSeconds << ")" << std::endl;
    return kUsage;
  }
  ProgramServices p(true);
  std::istringstream sentinel(stopSentinelText());
  if (args->stop) {
    Layout layout = currentLayout(p.env, p.win);
    return deliver(p, {layout.workingDir, kSpoolFileName}, sentinel, args->timeoutMs);
  }
  auto target = printerTarget(p, args->printer);
  if (auto* status = std::get_if<int>(&target)) return *status;
  std::ifstream in;
  std::istream* source = &std::cin;
  if (!args->file.empty() && args->file != "-") {
    in.open(args->file, std::ios::binary);
    if (!in) {
      p.diagnostics.say(args->file + ": can't be read");
      return kNotWritten;
    }
    source = &in;
  }
  return deliver(p, std::get<PortFile>(target), *source, args->timeoutMs);
}
