#pragma once
// Creating Tolvane's port and printer through the spooler.
#include <string>
#include <vector>

#include "platform/Spooler.h"

namespace tolvane {

// The monitor names tried for the port, in this order.
inline const std::string kLocalPortMonitor = "Local Port";
inline const std::string kLocalPortMonitorGerman = "Lokaler Anschluss";

// The drivers tried for the printer, in this order.
inline const std::vector<std::string> kPrinterDrivers = {"Apple Laserwriter 12/600", "Apple Color LW 12/660 PS",
                                                         "Apple LaserWriter"};

// CreatePort: adds the port through "Local Port", and when that fails
// through "Lokaler Anschluss". True when one of them added it.
bool CreatePort(Spooler& spooler, const std::string& portName);

// CreatePrinter: adds the printer with the print processor "WinPrint", the
// data type "RAW", priority 1, not shared. True when it was added.
bool CreatePrinter(Spooler& spooler, const std::string& printerName, const std::string& driverName,
                   const std::string& portName, const std::string& serverName, const std::string& comment);

}  // namespace tolvane
