#pragma once
// Is Tolvane's port there, is its printer there: the spooler's lists read
// as Setup reads them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/SpoolProtocol.h"
#include "platform/Spooler.h"

namespace tolvane {

// Room for this many ports; a spooler that reports more makes the port
// enumeration fail.
inline constexpr int kPortRoom = 101;

// What a printer's name contains for Tolvane's printer, in lower case.
inline const std::string kPrinterMark = "tolvane";

// ListPorts: the ports of a server (empty: this machine); nullopt when the
// enumeration fails or reports more than kPortRoom ports.
std::optional<std::vector<PortEntry>> ListPorts(Spooler& spooler, const std::string& serverName);

// PortExists: the joined list of names, descriptions and types, in lower
// case, contains kPortMark. False when the list can't be had.
bool PortExists(Spooler& spooler);

// PrinterExists: a local printer whose name contains kPrinterMark in any
// case. The list is asked for a second time when the first call fails; when
// that fails too, end(1) ends the program.
bool PrinterExists(Spooler& spooler, const std::function<void(int)>& end);

}  // namespace tolvane
