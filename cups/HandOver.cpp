#include "HandOver.h"

#include "CupsOptions.h"
#include "CupsTitle.h"
#include "TitleFilter.h"
#include "common/PrinterPort.h"
#include "common/RegistrySpooler.h"
#include "common/SpoolProtocol.h"

namespace tolvane {

namespace {

BackendStatus refuse(Diagnostics& log, const std::string& message, const std::string& detail) {
  log.say("DEBUG: " + detail);
  log.say("ERROR: " + message);
  return kBackendCancel;
}

}  // namespace

std::string findUserPort(Registry& store, const std::string& queue, std::string& problem) {
  RegistrySpooler spooler(store);
  if (auto printer = findPrinter(spooler, queue)) return printer->port;
  auto ports = spooler.ports("");
  if (!ports) {
    problem = ports.failure().text();
    return {};
  }
  for (const PortEntry& port : *ports)
    if (endsWithPortMark(port.PortName)) return port.PortName;
  problem = "no printer \"" + queue + "\" and no Tolvane port in the registry store";
  return {};
}

BackendStatus handOver(Registry& store, const HandOverJob& job, SpoolFolders& folders, Clock& clock,
                       Diagnostics& log, HandOverLimits limits) {
  const std::string notSetUp = "Tolvane is not set up for this user; the job was cancelled";
  std::string problem;
  std::string port = findUserPort(store, job.queue, problem);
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
  std::istream in(&filter);
  SpoolPort spoolPort(**folder, clock, target->fileName);
  // Every job carries the title CUPS gave it: a PDF job has no title line.
  if (std::string title = titleNote(chooseJobTitle(job.title, options)); !title.empty())
    spoolPort.addNote(kJobTitleTag, title);
  Delivery delivery = spoolPort.deliver(in, limits.busyWaitMs, nullptr, limits.pollMs);
  switch (delivery) {
    case Delivery::Delivered:
      if (!spoolPort.problem().empty()) log.say("DEBUG: " + spoolPort.problem());
      log.say("DEBUG: " + target->folder + ": the job waits as " + spoolPort.placedAs());
      log.say("INFO: The job went to the user's Tolvane printer");
      break;
    case Delivery::WriteFailed:
      refuse(log, "The job could not be written for Tolvane; it was cancelled", spoolPort.problem());
      break;
    case Delivery::TimedOut:
      log.say("DEBUG: " + target->folder + ": a job before this one was still being written");
      log.say("ERROR: Tolvane can't take the job yet; it is held");
      break;
  }
  return statusOf(delivery);
}

}  // namespace tolvane
