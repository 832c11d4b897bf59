#pragma once
// The print spooler as Setup and the print command see it: its ports, its
// local printers, and adding either. The embedded form keeps them in the
// registry store, where Windows keeps them; the fake form serves the flow
// tests. What each operation answers is what its callers rely on, not a
// copy of Windows' records.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"

namespace tolvane {

// One port as the spooler reports it.
struct PortEntry {
  std::string PortName;     // for Tolvane's port the spool file's path
  std::string MonitorName;  // the port monitor that serves it
  std::string Description;
  std::uint32_t PortType = 0;
};

// One local printer as the spooler reports it.
struct PrinterEntry {
  std::string name;
  std::string port;  // the port it prints through
  std::string driver;
  std::string comment;
};

// What adding a printer hands over: the fields of the record that carry
// something. No share name, location, device settings or separator page.
struct NewPrinter {
  std::string serverName;  // empty: this machine
  std::string printerName;
  std::string portName;
  std::string driverName;
  std::string comment;
  std::string printProcessor = "WinPrint";
  std::string datatype = "RAW";
  std::uint32_t attributes = 0;
  std::uint32_t priority = 1;
  std::uint32_t defaultPriority = 1;
};

class Spooler {
 public:
  virtual ~Spooler() = default;
  // The ports of a server (empty: this machine).
  virtual Result<std::vector<PortEntry>> ports(const std::string& serverName) = 0;
  // The local printers.
  virtual Result<std::vector<PrinterEntry>> printers() = 0;
  // Adds a port of that name through the named monitor. Fails with ENOENT
  // for a monitor that the spooler doesn't know, EEXIST for a port that is
  // there already, EACCES where the user may not add ports.
  virtual Status addPort(const std::string& portName, const std::string& monitorName) = 0;
  // Shows the named monitor's own dialog that asks the user for a port name,
  // and adds the port named there. Fails with ENOENT for an unknown monitor
  // (no dialog is shown), ECANCELED when the user cancels, and as addPort
  // does for a name it refuses.
  virtual Status addPortByDialog(const std::string& monitorName) = 0;
  // Adds a local printer. Fails with ENOENT for a driver or port that the
  // spooler doesn't know, EEXIST for a printer of that name, EACCES where
  // the user may not add printers.
  virtual Status addPrinter(const NewPrinter& printer) = 0;
};

}  // namespace tolvane
