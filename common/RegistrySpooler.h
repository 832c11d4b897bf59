#pragma once
// The embedded spooler: ports and printers kept in the registry store where
// Windows keeps them, so that Setup, the print command and a person reading
// the store see the same records. It knows the local-port monitor (under its
// English and its German name) and the printer drivers that Setup tries;
// anything else is unknown to it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/Spooler.h"

namespace tolvane {

// The ports: one value each (name = port, empty text), under HKLM.
inline const std::string kPortsKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports";
// The printers: one key each, named after the printer, under HKLM.
inline const std::string kPrintersKey = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
inline const std::string kLocalMachine = "HKEY_LOCAL_MACHINE";

// The monitor every port is reported with, and the names it answers to.
inline const std::string kLocalPortMonitorName = "Local Port";
inline const std::vector<std::string> kKnownMonitors = {"Local Port", "Lokaler Anschluss"};
inline const std::vector<std::string> kKnownDrivers = {"Apple Laserwriter 12/600", "Apple Color LW 12/660 PS",
                                                       "Apple LaserWriter"};

// The local port monitor's dialog: asks the user for a port name; nullopt
// when the user cancels.
using PortNameDialog = std::function<std::optional<std::string>(const std::string& monitorName)>;

class RegistrySpooler : public Spooler {
 public:
  explicit RegistrySpooler(Registry& store, PortNameDialog askPortName = nullptr)
      : store_(store), askPortName_(std::move(askPortName)) {}

  // Only this machine (the empty server name) has ports here; a name that
  // is no port's (isPortName) is not listed.
  Result<std::vector<PortEntry>> ports(const std::string& serverName) override;
  Result<std::vector<PrinterEntry>> printers() override;
  // Also EINVAL for a name that can't be a port's (empty, or with a control
  // character), and a failure for a store that can't be read or saved.
  Status addPort(const std::string& portName, const std::string& monitorName) override;
  // Without a dialog to ask through, the question counts as cancelled.
  Status addPortByDialog(const std::string& monitorName) override;
  // Also EINVAL for a printer name that Windows refuses (empty, too long, or
  // with "\" or ","), and for a server other than this machine.
  Status addPrinter(const NewPrinter& printer) override;

 private:
  Registry& store_;
  PortNameDialog askPortName_;
};

// Whether the text can name a port: not empty, at most 4095 bytes, no
// control character (C0 or DEL). A port is added only under such a name,
// and one that a store holds otherwise (a value written as hex(1): bytes can
// hold anything) is passed over where the store is read: its name may reach
// a log line or a command.
bool isPortName(const std::string& name);

// Whether the embedded spooler knows a monitor or driver of that name (any case).
bool isKnownMonitor(const std::string& name);
bool isKnownDriver(const std::string& name);

}  // namespace tolvane
