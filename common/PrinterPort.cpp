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
  // A control character names no file anyone meant, and would break the
  // lines that name the port.
  for (char c : port)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
  return PortFile{dirName(port), name};
}

}  // namespace tolvane
