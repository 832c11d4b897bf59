#include "PrinterPort.h"

#include <cerrno>

#include "base/Paths.h"
#include "base/TextCase.h"

namespace tolvane {

namespace {

constexpr std::size_t kMaxFileName = 255;

}  // namespace

Result<PrinterEntry> findPrinter(Spooler& spooler, const std::string& name) {
  auto printers = spooler.printers();
  if (!printers) return printers.failure();
  for (const PrinterEntry& p : *printers)
    if (equalsNoCase(p.name, name)) return p;
  return failure("find the printer", name, ENOENT);
}

std::optional<PortFile> portFile(const std::string& port) {
  if (port.empty() || port[0] != '/') return std::nullopt;
  std::string name = baseName(port);
  if (name.empty() || name == "." || name == ".." || name.size() > kMaxFileName) return std::nullopt;
  if (port.find('\0') != std::string::npos) return std::nullopt;
  return PortFile{dirName(port), name};
}

}  // namespace tolvane
