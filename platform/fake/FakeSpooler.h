#pragma once
// A spooler in memory for the flow tests: it knows the monitors and drivers
// it is given, keeps the ports and printers added, logs every call, and can
// refuse each operation with an error number of the test's choosing.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Spooler.h"

namespace tolvane {

class FakeSpooler : public Spooler {
 public:
  std::vector<PortEntry> portList;
  std::vector<PrinterEntry> printerList;
  std::vector<std::string> monitors = {"Local Port"};
  std::vector<std::string> drivers = {"Apple Laserwriter 12/600", "Apple Color LW 12/660 PS", "Apple LaserWriter"};
  // What the user enters in a monitor's port dialog, one answer a dialog;
  // nullopt cancels. With no answer left, a dialog is cancelled.
  std::vector<std::optional<std::string>> dialogAnswers;

  // Operations to refuse ("ports", "printers", "addPort", "addPortByDialog",
  // "addPrinter"), each with the error number and how many more calls
  // (-1: all of them).
  struct Refusal {
    int errorNumber;
    int times = -1;
  };
  std::map<std::string, Refusal> refuse;

  // One line a call: the operation and its main argument, e.g.
  // "addPort /p/tolvane.ps | Local Port" or "addPrinter Tolvane | Apple LaserWriter".
  std::vector<std::string> calls;

  Result<std::vector<PortEntry>> ports(const std::string& serverName) override;
  Result<std::vector<PrinterEntry>> printers() override;
  Status addPort(const std::string& portName, const std::string& monitorName) override;
  Status addPortByDialog(const std::string& monitorName) override;
  Status addPrinter(const NewPrinter& printer) override;

  // The printers added, with every field handed over.
  std::vector<NewPrinter> added;

 private:
  // The refusal for an operation, used up by one call; 0 when none.
  int refusal(const std::string& operation);
  bool knowsMonitor(const std::string& name) const;
};

}  // namespace tolvane
