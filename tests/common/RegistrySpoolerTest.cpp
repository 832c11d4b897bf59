// The embedded spooler's own side: where it keeps ports and printers, the
// names it refuses, the dialog it asks through, and a store that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "TempDir.h"
#include "base/RegFormat.h"
#include "common/PrinterPort.h"
#include "common/RegistrySpooler.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/MemoryRegistry.h"
#include "platform/linux/LinuxRegistry.h"

using namespace tolvane;

namespace {

// Ports here are absolute file paths, the form portFile accepts.
const std::string kPort = "/home/ute/.local/share/tolvane/programs/Tolvane/Tolvane.ps";

// Fills every field the tests rely on except serverName, which stays at its default.
NewPrinter tolvanePrinter(const std::string& name = "Tolvane") {
  NewPrinter p;
  p.printerName = name;
  p.portName = kPort;
  p.driverName = "Apple Laserwriter 12/600";
  p.comment = "Erstellt PDF-Dateien";
  return p;
}

// A store that can't be read, or that reads but saves no change: a change
// runs over a copy of the tree, which is dropped.
class FailingStore : public Registry {
 public:
  // An unreadable store fails both view and change. A readable one serves view from inner.
  explicit FailingStore(bool readable) : readable_(readable) {}
  bool view(const std::function<void(const RegistryTree&)>& fn) override { return readable_ && inner.view(fn); }
  bool change(const std::function<bool(RegistryTree&)>& fn) override {
    if (!readable_) return false;
    RegistryTree copy;
    // The copy is rebuilt by writing inner's tree as text and parsing it under storeLimits(). fn
    // only edits that copy, which is then dropped, and false reports the save as failed.
    applyRegText(toRegText(inner.tree()), copy, storeLimits());
    fn(copy);
    return false;
  }
  // Public so tests can seed the tree that view reads.
  MemoryRegistry inner;

 private:
  bool readable_;
};

// Gives 0 for success and the error number otherwise, so success and failure cases compare in one
// EXPECT_EQ.
int errorOf(const Status& s) { return s ? 0 : s.failure().errorNumber; }

}  // namespace

// The records lie where Windows keeps them, with Windows' value names and
// types, so that an exported store reads as a Windows registry does.
TEST(RegistrySpooler, KeepsPortsAndPrintersWhereWindowsDoes) {
  MemoryRegistry store;
  RegistrySpooler spooler(store);
  ASSERT_TRUE(spooler.addPort(kPort, "Lokaler Anschluss"));
  ASSERT_TRUE(spooler.addPrinter(tolvanePrinter()));
  // The store is written as registry text so the check reads what an export would show.
  std::string text = toRegText(store.tree());
  // The port is a value named after the port path, with empty data, under the Ports key.
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports]\r\n\"" + kPort +
                      "\"=\"\"\r\n"),
            std::string::npos)
      << text;
  const std::string printerKey =
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Tolvane]\r\n";
  auto at = text.find(printerKey);
  ASSERT_NE(at, std::string::npos) << text;
  std::string values = text.substr(at + printerKey.size());
  // Keeps the printer key's values up to the blank line that ends its section; the +2 keeps the
  // last CRLF.
  values = values.substr(0, values.find("\r\n\r\n") + 2);
  // Values come in the order they were set, with fixed print processor WinPrint, datatype RAW,
  // priorities 1 and zero times. Description holds the printer's comment.
  EXPECT_EQ(values,
            "\"Name\"=\"Tolvane\"\r\n\"Share Name\"=\"\"\r\n\"Port\"=\"" + kPort +
                "\"\r\n\"Printer Driver\"=\"Apple Laserwriter 12/600\"\r\n"
                "\"Description\"=\"Erstellt PDF-Dateien\"\r\n\"Location\"=\"\"\r\n\"Print Processor\"=\"WinPrint\"\r\n"
                "\"Datatype\"=\"RAW\"\r\n\"Parameters\"=\"\"\r\n\"Attributes\"=dword:00000000\r\n"
                "\"Priority\"=dword:00000001\r\n\"Default Priority\"=dword:00000001\r\n"
                "\"StartTime\"=dword:00000000\r\n\"UntilTime\"=dword:00000000\r\n");
}

// A printer and port written into the store by hand (an imported .reg file)
// are found, and the print command's look-up finds the printer in any case.
TEST(RegistrySpooler, ReadsWhatAnImportedFileHolds) {
  MemoryRegistry store;
  auto error = applyRegText(
      "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports]\r\n"
      "\"LPT1:\"=\"\"\r\n\"/srv/spool/tolvane.ps\"=\"\"\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Tolvane]\r\n"
      "\"Port\"=\"/srv/spool/tolvane.ps\"\r\n\"Printer Driver\"=\"Apple LaserWriter\"\r\n",
      store.tree());
  ASSERT_TRUE(std::holds_alternative<std::monostate>(error));
  RegistrySpooler spooler(store);
  // The empty server name means this machine.
  auto ports = spooler.ports("");
  ASSERT_TRUE(ports);
  ASSERT_EQ(ports->size(), 2u);
  // Ports are listed in the order the file holds them, including LPT1:, which portFile would
  // refuse.
  EXPECT_EQ((*ports)[1].PortName, "/srv/spool/tolvane.ps");
  auto printer = findPrinter(spooler, "tolVANE");
  ASSERT_TRUE(printer) << printer.failure().text();
  // The imported record has no Name value, so the printer takes its key's name.
  EXPECT_EQ(printer->name, "Tolvane") << "the key's name where the record has none";
  EXPECT_EQ(printer->port, "/srv/spool/tolvane.ps");
  EXPECT_EQ(printer->driver, "Apple LaserWriter");
  EXPECT_EQ(findPrinter(spooler, "Tolvane2").failure().errorNumber, ENOENT);
}

// Over the file store, so that every name taken comes back through its text.
TEST(RegistrySpooler, RefusesNamesThatWindowsRefuses) {
  tolvane::test::TempDir dir;
  CapturedDiagnostics diagnostics;
  // Every printer name accepted here is written as text and read back before printers() reports
  // it.
  LinuxRegistry store(dir / "registry.reg", diagnostics);
  RegistrySpooler spooler(store);
  ASSERT_TRUE(spooler.addPort(kPort, "Local Port"));
  struct Case { std::string name; int error; };
  // Empty names, backslash, comma, CR/LF, an embedded NUL and 221 characters fail with EINVAL. 220
  // characters and punctuation with umlauts are accepted.
  for (const Case& c : {Case{"", EINVAL}, Case{"Tol\\vane", EINVAL}, Case{"Tol,vane", EINVAL},
                        Case{"Tol\r\nvane", EINVAL}, Case{std::string("Tol\0vane", 8), EINVAL},
                        Case{std::string(221, 'x'), EINVAL}, Case{std::string(220, 'x'), 0},
                        Case{"Tolvane (Kopie 1) & ÜÖ]", 0}}) {
    EXPECT_EQ(errorOf(spooler.addPrinter(tolvanePrinter(c.name))), c.error) << c.name;
  }
  // An empty port or one containing a newline or tab is refused, so only the first port remains.
  for (const std::string& port : {std::string(), std::string("/a\nb.ps"), std::string("/a\tb.ps")})
    EXPECT_EQ(errorOf(spooler.addPort(port, "Local Port")), EINVAL) << port;
  EXPECT_EQ(spooler.ports("")->size(), 1u);
  auto printers = spooler.printers();
  ASSERT_TRUE(printers) << printers.failure().text();
  std::vector<std::string> names;
  for (const PrinterEntry& p : *printers) names.push_back(p.name);
  // Sorted so the check depends only on which names were listed, not on their order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Tolvane (Kopie 1) & ÜÖ]", std::string(220, 'x')}));
  EXPECT_TRUE(findPrinter(spooler, "tolvane (kopie 1) & üö]")) << "found again in another case";
}

TEST(RegistrySpooler, ServesThisMachineOnly) {
  MemoryRegistry store;
  RegistrySpooler spooler(store);
  ASSERT_TRUE(spooler.addPort(kPort, "Local Port"));
  // A named server is refused: listing its ports gives EHOSTUNREACH and adding a printer there
  // gives EINVAL.
  EXPECT_EQ(spooler.ports("\\\\druckserver").failure().errorNumber, EHOSTUNREACH);
  NewPrinter remote = tolvanePrinter();
  remote.serverName = "\\\\druckserver";
  EXPECT_EQ(errorOf(spooler.addPrinter(remote)), EINVAL);
  EXPECT_TRUE(spooler.printers()->empty());
}

TEST(RegistrySpooler, AsksTheDialogForTheMonitorNamedAndWithoutOneCancels) {
  MemoryRegistry store;
  RegistrySpooler silent(store);
  // Without a dialog callback, a dialog request is cancelled.
  EXPECT_EQ(errorOf(silent.addPortByDialog("Local Port")), ECANCELED);
  std::vector<std::string> asked;
  RegistrySpooler spooler(store, [&](const std::string& monitor) -> std::optional<std::string> {
    asked.push_back(monitor);
    return "";
  });
  // The dialog answers with an empty name, which is refused as no port.
  EXPECT_EQ(errorOf(spooler.addPortByDialog("Lokaler Anschluss")), EINVAL) << "an empty name is no port";
  // The ß spelling is not a monitor the spooler knows, and it fails with ENOENT before the dialog
  // is asked. Only the first monitor name therefore appears in asked.
  EXPECT_EQ(errorOf(spooler.addPortByDialog("Lokaler Anschluß")), ENOENT);
  EXPECT_EQ(asked, std::vector<std::string>{"Lokaler Anschluss"});
  EXPECT_TRUE(spooler.ports("")->empty());
}

// A store that can't be read or saved is a failure that says so; nothing
// passes for success, and nothing for "not there".
TEST(RegistrySpooler, AStoreThatFailsIsAFailureThatSaysSo) {
  // Checked against an unreadable store and against a readable one whose saves fail.
  for (bool readable : {false, true}) {
    FailingStore store(readable);
    // The dialog answers with a valid port, so addPortByDialog gets as far as the store.
    RegistrySpooler spooler(store, [](const std::string&) { return std::optional<std::string>(kPort); });
    std::vector<Status> results{spooler.addPort(kPort, "Local Port"), spooler.addPortByDialog("Local Port")};
    // Only the unreadable store also fails listings; the readable one serves them from inner.
    if (!readable) {
      auto ports = spooler.ports("");
      auto printers = spooler.printers();
      ASSERT_FALSE(ports);
      ASSERT_FALSE(printers);
      results.push_back(ports.failure());
      results.push_back(printers.failure());
    }
    for (const Status& s : results) {
      ASSERT_FALSE(s) << "readable " << readable;
      EXPECT_EQ(s.failure().errorNumber, EIO);
      // Each failure carries EIO and text naming the store, never an empty success or a "not
      // found".
      EXPECT_NE(s.failure().text().find("registry store can't be read or saved"), std::string::npos)
          << s.failure().text();
    }
  }
  FailingStore unsaved(true);
  // The inner tree already holds the printer's port; the save still fails, so addPrinter reports
  // EIO.
  applyRegText("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports]\r\n"
               "\"" + kPort + "\"=\"\"\r\n", unsaved.inner.tree());
  Status added = RegistrySpooler(unsaved).addPrinter(tolvanePrinter());
  ASSERT_FALSE(added);
  EXPECT_EQ(added.failure().errorNumber, EIO);
}

// A damaged store file is not mistaken for one without printers.
TEST(RegistrySpooler, ADamagedStoreFileListsNoPrintersButFails) {
  tolvane::test::TempDir dir;
  dir.write("registry.reg", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SYSTEM]\r\nbroken\r\n");
  CapturedDiagnostics diagnostics;
  LinuxRegistry store(dir / "registry.reg", diagnostics);
  RegistrySpooler spooler(store);
  auto printer = findPrinter(spooler, "Tolvane");
  ASSERT_FALSE(printer);
  // The damaged file makes the look-up fail with EIO instead of reporting the printer as missing
  // with ENOENT.
  EXPECT_EQ(printer.failure().errorNumber, EIO);
  EXPECT_FALSE(spooler.addPort(kPort, "Local Port"));
  // The failed addPort leaves the damaged file byte for byte as it was.
  EXPECT_EQ(dir.read("registry.reg"), "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SYSTEM]\r\nbroken\r\n");
  // The store's diagnostics name the file and the damaged line.
  EXPECT_TRUE(diagnostics.saidSomething("registry.reg:3")) << "the store says where it is damaged";
}
