/*
 * Finds the job user's Tolvane port in their registry store and delivers the job to it.
 * findUserPort prefers the port of the printer named as the queue, else the first marked port.
 * handOver falls back to the pre-setup port and opens the port's folder. It streams the data
 * through TitleFilter and JobEndWatch into SpoolPort, refusing delivery when the watch judges the
 * document cut short.
 */
#include "HandOver.h"

#include "CupsOptions.h"
#include "CupsTitle.h"
#include "JobEnd.h"
#include "TitleFilter.h"
#include "common/PrinterPort.h"
#include "common/RegistrySpooler.h"
#include "common/SpoolProtocol.h"

namespace tolvane {

namespace {

// The detail goes to DEBUG before the user-facing ERROR line.
BackendStatus refuse(Diagnostics& log, const std::string& message, const std::string& detail) {
  log.say("DEBUG: " + detail);
  log.say("ERROR: " + message);
  return kBackendCancel;
}

}  // namespace

std::string findUserPort(Registry& store, const std::string& queue, std::string& problem) {
  RegistrySpooler spooler(store);
  auto printer = findPrinter(spooler, queue);
  // The printer's own port wins only when it is a valid port name.
  if (printer && isPortName(printer->port)) return printer->port;
  const std::string passedOver =
      printer ? "the printer \"" + queue + "\" names no port (none, or one with a control character); " : "";
  auto ports = spooler.ports("");
  if (!ports) {
    // problem is filled only when no port is returned.
    problem = ports.failure().text();
    return {};
  }
  // The first marked port in the store's order is taken.
  for (const PortEntry& port : *ports)
    if (endsWithPortMark(port.PortName)) return port.PortName;
  // E.g. with no printer: "no printer \"Tolvane\" and no Tolvane port in the registry store".
  problem = passedOver + (printer ? "" : "no printer \"" + queue + "\" and ") + "no Tolvane port in the registry store";
  return {};
}

BackendStatus handOver(Registry& store, const HandOverJob& job, SpoolFolders& folders, Clock& clock,
                       Diagnostics& log) {
  const std::string notSetUp = "Tolvane is not set up for this user; the job was cancelled";
  std::string problem;
  std::string port = findUserPort(store, job.queue, problem);
  // The pre-setup port is used only when the store gave no port.
  if (port.empty() && !job.portBeforeSetUp.empty()) {
    log.say("DEBUG: Tolvane is not set up for the user yet: the job waits for their first login");
    port = job.portBeforeSetUp;
  }
  if (port.empty()) return refuse(log, notSetUp, problem);
  auto target = portFile(port);
  if (!target) return refuse(log, notSetUp, "the port \"" + port + "\" is no file path");
  auto folder = folders.open(target->folder);
  if (!folder) return refuse(log, notSetUp, "no spool folder: " + folder.failure().text());

  auto options = parseCupsOptions(job.options);
  TitleFilter filter(*job.data->rdbuf(), options);
  JobEndWatch watch(filter);
  std::istream in(&watch);
  SpoolPort spoolPort(**folder, clock, target->fileName);
  // Every job carries the title CUPS gave it: a PDF job has no title line.
  if (std::string title = titleNote(chooseJobTitle(job.title, options)); !title.empty())
    spoolPort.addNote(kJobTitleTag, title);
  // deliverWhole asks this before delivering, so a cut-short document becomes a failure and is not
  // delivered.
  auto whole = [&watch]() -> Status {
    if (watch.verdict() == JobEnd::CutShort) return failure("deliver", "the job", 0, kCutShortDetail);
    return Status::done();
  };
  if (spoolPort.deliverWhole(in, whole) == Delivery::Delivered) {
    // A delivered job may still carry a problem worth logging.
    if (!spoolPort.problem().empty()) log.say("DEBUG: " + spoolPort.problem());
    log.say("DEBUG: " + target->folder + ": the job waits as " + spoolPort.placedAs());
    log.say("INFO: The job went to the user's Tolvane printer");
    return kBackendOk;
  }
  if (watch.verdict() == JobEnd::CutShort) {
    // refuse's Cancel status is dropped so that CUPS gets the cut-short status.
    refuse(log, "The job's document came cut short; it was not delivered", spoolPort.problem());
    return kBackendCutShort;
  }
  return refuse(log, "The job could not be written for Tolvane; it was cancelled", spoolPort.problem());
}

}  // namespace tolvane
