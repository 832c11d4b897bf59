/*
 * Reads the spooler's port and printer lists and searches each one, joined into a single
 * lower-cased text, for Tolvane's mark.
 */
#include "Printer2.h"

#include "base/TextCase.h"

namespace tolvane {

std::optional<std::vector<PortEntry>> ListPorts(Spooler& spooler, const std::string& serverName) {
  auto ports = spooler.ports(serverName);
  // A failed call and a list longer than kPortRoom both give nullopt, so 102 ports count as a
  // failed enumeration.
  if (!ports || static_cast<int>(ports->size()) > kPortRoom) return std::nullopt;
  return std::move(*ports);
}

bool PortExists(Spooler& spooler) {
  auto ports = ListPorts(spooler, "");
  if (!ports) return false;
  std::string joined;
  for (const PortEntry& p : *ports)
    joined += p.PortName + p.Description + std::to_string(p.PortType) + "\r\n";
  // A name and its description are joined without a separator, so the mark may match across the
  // two.
  return lowerText(joined).find(kPortMark) != std::string::npos;
}

bool PrinterExists(Spooler& spooler, const std::function<void(int)>& end) {
  auto printers = spooler.printers();
  if (!printers) printers = spooler.printers();
  if (!printers) {
    end(1);
    return false;
  }
  std::string joined;
  int i = 0;
  for (const PrinterEntry& p : *printers)
    joined += "Name of printer" + std::to_string(++i) + " is: " + p.name + "\r\n";
  return lowerText(joined).find(kPrinterMark) != std::string::npos;
}

}  // namespace tolvane
