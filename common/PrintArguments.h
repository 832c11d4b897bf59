#pragma once
// The print command's arguments:
// tolvane-print [--printer NAME] [FILE | -] [--timeout SECONDS], or --stop.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PrinterPort.h"

namespace tolvane {

struct PrintArguments {
  std::string printer = kDefaultPrinterName;  // the printer whose port the job goes to
  std::string file;                          // empty or "-": standard input
  bool stop = false;                         // hand over the stop sentinel to the spool folder
  std::int64_t timeoutMs = -1;               // how long to wait for the spool file; < 0 for as long as it takes
};

// The longest wait --timeout takes, in seconds (about 31 years).
inline constexpr std::int64_t kMaxTimeoutSeconds = 1000000000;

// nullopt for a usage error: an unknown option, a second file, --stop with
// a file or a printer, a printer named twice or with an empty name, or a
// timeout that is not a whole number of seconds from 0 to kMaxTimeoutSeconds.
std::optional<PrintArguments> parsePrintArguments(const std::vector<std::string>& args);

}  // namespace tolvane
