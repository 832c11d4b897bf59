/*
 * Keeps ports as values of one HKLM key and printers as subkeys of another; reads go through the
 * store's view and additions through change, with argument checks made before the store is touched
 * and each addition's outcome carried out of the lambda in local flags.
 */
#include "RegistrySpooler.h"

#include <algorithm>
#include <cerrno>

#include "base/TextCase.h"

namespace tolvane {

namespace {

// Windows refuses printer names longer than this; a port name is a path.
constexpr std::size_t kMaxPrinterName = 220;
constexpr std::size_t kMaxPortName = 4095;
// What Windows reports for a local port: writable.
constexpr std::uint32_t kPortTypeWrite = 1;

// The reason given with every EIO failure here.
const std::string kStoreTrouble = "the registry store can't be read or saved";

bool hasControlCharacter(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return equalsNoCase(n, name); });
}

// String values carry a terminating NUL, which textOf cuts at.
RegValue text(const std::string& s) { return RegValue{REG_SZ, s + '\0'}; }

RegValue dword(std::uint32_t x) {
  std::string bytes(4, '\0');
  // Little-endian: 0x01020304 is stored as the bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((x >> (8 * i)) & 0xff);
  return RegValue{REG_DWORD, bytes};
}

// A string value as text: up to its first NUL; empty when it is missing.
std::string textOf(const RegKey& key, const std::string& name) {
  const RegValue* v = key.value(name);
  if (!v) return "";
  return v->data.substr(0, v->data.find('\0'));
}

bool validPrinterName(const std::string& name) {
  return !name.empty() && name.size() <= kMaxPrinterName && name.find_first_of("\\,") == std::string::npos &&
         !hasControlCharacter(name);
}

// Writes the full set of values a printer key holds; share name, location, parameters and the
// start and until times are fixed at empty or zero.
void storePrinter(RegKey& key, const NewPrinter& p) {
  key.setValue("Name", text(p.printerName));
  key.setValue("Share Name", text(""));
  key.setValue("Port", text(p.portName));
  key.setValue("Printer Driver", text(p.driverName));
  key.setValue("Description", text(p.comment));
  key.setValue("Location", text(""));
  key.setValue("Print Processor", text(p.printProcessor));
  key.setValue("Datatype", text(p.datatype));
  key.setValue("Parameters", text(""));
  key.setValue("Attributes", dword(p.attributes));
  key.setValue("Priority", dword(p.priority));
  key.setValue("Default Priority", dword(p.defaultPriority));
  key.setValue("StartTime", dword(0));
  key.setValue("UntilTime", dword(0));
}

}  // namespace

// Checks length and control characters only; whether such a port exists is not looked up.
bool isPortName(const std::string& name) {
  return !name.empty() && name.size() <= kMaxPortName && !hasControlCharacter(name);
}

bool isKnownMonitor(const std::string& name) { return listed(kKnownMonitors, name); }
bool isKnownDriver(const std::string& name) { return listed(kKnownDrivers, name); }

Result<std::vector<PortEntry>> RegistrySpooler::ports(const std::string& serverName) {
  // Any server name other than the empty one fails with EHOSTUNREACH before the store is read.
  if (!serverName.empty())
    return failure("list the ports of", serverName, EHOSTUNREACH, "the embedded spooler serves this machine only");
  std::vector<PortEntry> list;
  bool read = store_.view([&](const RegistryTree& tree) {
    const RegKey* key = tree.find(kLocalMachine, kPortsKey);
    if (!key) return;
    // Every valid name is reported with the local-port monitor and as writable; the value's data
    // is not read.
    for (const auto& [name, value] : key->values())
      if (isPortName(name)) list.push_back({name, kLocalPortMonitorName, kLocalPortMonitorName, kPortTypeWrite});
  });
  if (!read) return failure("list the ports", "", EIO, kStoreTrouble);
  return list;
}

Result<std::vector<PrinterEntry>> RegistrySpooler::printers() {
  std::vector<PrinterEntry> list;
  bool read = store_.view([&](const RegistryTree& tree) {
    const RegKey* key = tree.find(kLocalMachine, kPrintersKey);
    if (!key) return;
    for (const auto& [folded, k] : key->children()) {
      // A key without a Name value is listed under its own key name.
      std::string name = textOf(*k, "Name");
      list.push_back({name.empty() ? k->name() : name, textOf(*k, "Port"), textOf(*k, "Printer Driver"),
                      textOf(*k, "Description")});
    }
  });
  if (!read) return failure("list the printers", "", EIO, kStoreTrouble);
  return list;
}

Status RegistrySpooler::addPort(const std::string& portName, const std::string& monitorName) {
  // The monitor is checked before the name, so an unknown monitor gives ENOENT even for an invalid
  // name.
  if (!isKnownMonitor(monitorName)) return failure("add the port", portName, ENOENT, "no monitor " + monitorName);
  if (!isPortName(portName)) return failure("add the port", portName, EINVAL, "no name for a port");
  bool exists = false, added = false;
  bool saved = store_.change([&](RegistryTree& tree) {
    RegKey* key = tree.create(kLocalMachine, kPortsKey);
    // An existing port ends the lambda with false before any value is set; exists then decides the
    // EEXIST failure ahead of the store-trouble check.
    exists = key && key->value(portName);
    if (!key || exists) return false;
    key->setValue(portName, text(""));
    // Sets added and returns true in one step.
    return added = true;
  });
  if (exists) return failure("add the port", portName, EEXIST);
  if (!saved || !added) return failure("add the port", portName, EIO, kStoreTrouble);
  return Status::done();
}

Status RegistrySpooler::addPortByDialog(const std::string& monitorName) {
  if (!isKnownMonitor(monitorName)) return failure("add a port through", monitorName, ENOENT);
  // Without a dialog the answer is nullopt, reported as ECANCELED; an answer still passes every
  // check of addPort.
  std::optional<std::string> answer = askPortName_ ? askPortName_(monitorName) : std::nullopt;
  if (!answer) return failure("add a port through", monitorName, ECANCELED);
  return addPort(*answer, monitorName);
}

Status RegistrySpooler::addPrinter(const NewPrinter& p) {
  const std::string& name = p.printerName;
  if (!p.serverName.empty())
    return failure("add the printer", name, EINVAL, "the embedded spooler serves this machine only");
  if (!validPrinterName(name)) return failure("add the printer", name, EINVAL, "no name for a printer");
  if (!isKnownDriver(p.driverName)) return failure("add the printer", name, ENOENT, "no driver " + p.driverName);
  int refused = 0;
  bool added = false;
  bool saved = store_.change([&](RegistryTree& tree) {
    const RegKey* ports = tree.find(kLocalMachine, kPortsKey);
    // The port must already be listed under the ports key; refused keeps the reason, since the
    // lambda's false alone can't tell it from store trouble.
    if (!ports || !ports->value(p.portName) || p.portName.empty()) {
      refused = ENOENT;
      return false;
    }
    RegKey* printers = tree.create(kLocalMachine, kPrintersKey);
    if (!printers) return false;
    // An existing printer key is left as it is.
    if (printers->child(name)) {
      refused = EEXIST;
      return false;
    }
    storePrinter(printers->ensureChild(name), p);
    return added = true;
  });
  // Refusals are reported ahead of saved, so a refused addition never shows as store trouble.
  if (refused == ENOENT) return failure("add the printer", name, ENOENT, "no port " + p.portName);
  if (refused) return failure("add the printer", name, refused);
  if (!saved || !added) return failure("add the printer", name, EIO, kStoreTrouble);
  return Status::done();
}

}  // namespace tolvane
