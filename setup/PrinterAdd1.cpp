/*
 * Adds Tolvane's port and printer through the spooler: CreatePort tries the two monitor names in
 * turn, and CreatePrinter fills a NewPrinter from its arguments.
 */
#include "PrinterAdd1.h"

namespace tolvane {

bool CreatePort(Spooler& spooler, const std::string& portName) {
  if (spooler.addPort(portName, kLocalPortMonitor)) return true;
  // Only whether the second call succeeded is returned; its failure text is dropped.
  return static_cast<bool>(spooler.addPort(portName, kLocalPortMonitorGerman));
}

bool CreatePrinter(Spooler& spooler, const std::string& printerName, const std::string& driverName,
                   const std::string& portName, const std::string& serverName, const std::string& comment) {
  NewPrinter p;
  p.serverName = serverName;
  p.printerName = printerName;
  p.portName = portName;
  p.driverName = driverName;
  p.comment = comment;
  return static_cast<bool>(spooler.addPrinter(p));
}

}  // namespace tolvane
