#pragma once
// A printer as the print command uses it: found by name in a spooler, and
// its port read as the file that the port writes each job to.
#include <optional>
#include <string>

#include "base/Result.h"
#include "platform/Spooler.h"

namespace tolvane {

// The printer the print command prints to unless told another.
inline const std::string kDefaultPrinterName = "Tolvane";

// The local printer of that name, without regard to case. Fails with ENOENT
// when there is none, and as the spooler does when it can't list them.
Result<PrinterEntry> findPrinter(Spooler& spooler, const std::string& name);

// A port that is a file: the folder it writes in and the file's name.
struct PortFile {
  std::string folder;
  std::string fileName;
};

// nullopt for a port that is no absolute path of a file in a folder (a
// device name such as "LPT1:", a relative path, a folder, "." or "..", a
// file name longer than a folder can hold, a control character anywhere).
std::optional<PortFile> portFile(const std::string& port);

}  // namespace tolvane
