/*
 * Implements the in-memory spooler. Each operation logs itself in calls, then consults refuse,
 * then checks its arguments against monitors, drivers and the two lists. Only when all of that
 * passes does it append to portList or printerList. Monitor, driver, port and printer names are
 * compared without regard to case.
 */
#include "FakeSpooler.h"

#include <algorithm>
#include <cerrno>

#include "base/TextCase.h"

namespace tolvane {

// times 0 means used up. -1 is never decreased, so that refusal holds for every call. With times
// 2, two calls are refused and the third goes through.
int FakeSpooler::refusal(const std::string& operation) {
  auto it = refuse.find(operation);
  if (it == refuse.end() || it->second.times == 0) return 0;
  if (it->second.times > 0) --it->second.times;
  return it->second.errorNumber;
}

bool FakeSpooler::knowsMonitor(const std::string& name) const {
  return std::any_of(monitors.begin(), monitors.end(), [&](const std::string& m) { return equalsNoCase(m, name); });
}

Result<std::vector<PortEntry>> FakeSpooler::ports(const std::string& serverName) {
  // Logged before the refusal check, so calls also lists refused calls.
  calls.push_back("ports " + serverName);
  if (int e = refusal("ports")) return failure("list the ports of", serverName, e);
  return portList;
}

Result<std::vector<PrinterEntry>> FakeSpooler::printers() {
  calls.push_back("printers");
  if (int e = refusal("printers")) return failure("list the printers", "", e);
  return printerList;
}

Status FakeSpooler::addPort(const std::string& portName, const std::string& monitorName) {
  calls.push_back("addPort " + portName + " | " + monitorName);
  if (int e = refusal("addPort")) return failure("add the port", portName, e);
  // The monitor is checked before the name, so an unknown monitor gives ENOENT even for a port
  // name that is already there.
  if (!knowsMonitor(monitorName)) return failure("add the port", portName, ENOENT, "no monitor " + monitorName);
  for (const PortEntry& p : portList)
    if (equalsNoCase(p.PortName, portName)) return failure("add the port", portName, EEXIST);
  // The new port takes the monitor's name as its description as well, and port type 1.
  portList.push_back({portName, monitorName, monitorName, 1});
  return Status::done();
}

Status FakeSpooler::addPortByDialog(const std::string& monitorName) {
  calls.push_back("addPortByDialog " + monitorName);
  if (int e = refusal("addPortByDialog")) return failure("add a port through", monitorName, e);
  if (!knowsMonitor(monitorName)) return failure("add a port through", monitorName, ENOENT);
  // A dialog that gets this far uses up one answer from the front of the list. A nullopt answer
  // and an empty list both cancel.
  std::optional<std::string> answer;
  if (!dialogAnswers.empty()) {
    answer = dialogAnswers.front();
    dialogAnswers.erase(dialogAnswers.begin());
  }
  if (!answer) return failure("add a port through", monitorName, ECANCELED);
  // The duplicate failure names the entered port, not the monitor, as addPort's does.
  for (const PortEntry& p : portList)
    if (equalsNoCase(p.PortName, *answer)) return failure("add the port", *answer, EEXIST);
  portList.push_back({*answer, monitorName, monitorName, 1});
  return Status::done();
}

Status FakeSpooler::addPrinter(const NewPrinter& printer) {
  calls.push_back("addPrinter " + printer.printerName + " | " + printer.driverName);
  if (int e = refusal("addPrinter")) return failure("add the printer", printer.printerName, e);
  // Checks run in this order: driver, port, then duplicate name; the first to fail decides the
  // error. An unknown driver and an unknown port together give "no driver".
  bool driverKnown = std::any_of(drivers.begin(), drivers.end(),
                                 [&](const std::string& d) { return equalsNoCase(d, printer.driverName); });
  if (!driverKnown) return failure("add the printer", printer.printerName, ENOENT, "no driver " + printer.driverName);
  bool portKnown = std::any_of(portList.begin(), portList.end(),
                               [&](const PortEntry& p) { return equalsNoCase(p.PortName, printer.portName); });
  if (!portKnown) return failure("add the printer", printer.printerName, ENOENT, "no port " + printer.portName);
  for (const PrinterEntry& p : printerList)
    if (equalsNoCase(p.name, printer.printerName)) return failure("add the printer", printer.printerName, EEXIST);
  // printerList keeps only the four fields a listing carries; added keeps the whole record for the
  // test.
  printerList.push_back({printer.printerName, printer.portName, printer.driverName, printer.comment});
  added.push_back(printer);
  return Status::done();
}

}  // namespace tolvane
