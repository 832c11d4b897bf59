// Creating Tolvane's port and printer, over the fake spooler and over the
// embedded one that the programs use.
#include <gtest/gtest.h>

#include <cerrno>

#include "common/RegistrySpooler.h"
#include "platform/fake/FakeSpooler.h"
#include "platform/fake/MemoryRegistry.h"
#include "setup/Printer2.h"
#include "setup/PrinterAdd1.h"

using namespace tolvane;

namespace {

const std::string kPort = "/home/ute/.local/share/tolvane/programs/Tolvane/Tolvane.ps";

}  // namespace

// Each case sets which monitors the spooler knows and how many addPort calls it refuses. The
// expected calls show that CreatePort always asks under "Local Port" first and under "Lokaler
// Anschluss" only after that fails. In "only the German monitor", the English call is still
// recorded before the German one creates the port, so one port is left.
TEST(PrinterAdd1, CreatePortTriesTheGermanMonitorOnlyWhenLocalPortFails) {
  struct Case {
    const char* what;
    std::vector<std::string> monitors;
    int refusals;  // of addPort, from the first call on
    bool created;
    std::vector<std::string> calls;
  };
  const std::string english = "addPort " + kPort + " | Local Port", german = "addPort " + kPort + " | Lokaler Anschluss";
  for (const Case& c : std::vector<Case>{
           {"Local Port works", {"Local Port", "Lokaler Anschluss"}, 0, true, {english}},
           {"Local Port fails", {"Local Port", "Lokaler Anschluss"}, 1, true, {english, german}},
           {"only the German monitor", {"Lokaler Anschluss"}, 0, true, {english, german}},
           {"both fail", {"Local Port", "Lokaler Anschluss"}, 2, false, {english, german}},
           {"no monitor", {}, 0, false, {english, german}},
       }) {
    FakeSpooler spooler;
    spooler.monitors = c.monitors;
    // refuse maps a call name to an errno and a count. With 1, only the first addPort is refused,
    // so the German try creates the port; with 2, both tries are refused.
    if (c.refusals) spooler.refuse["addPort"] = {EACCES, c.refusals};
    EXPECT_EQ(CreatePort(spooler, kPort), c.created) << c.what;
    EXPECT_EQ(spooler.calls, c.calls) << c.what;
    // A port is listed exactly when CreatePort reported success, so a failed attempt must leave no
    // port behind.
    EXPECT_EQ(spooler.portList.size(), c.created ? 1u : 0u) << c.what;
  }
}

// A port already listed under the same name makes the English addPort fail. The German name is
// then tried, that fails as well, and CreatePort gives false after exactly two calls.
TEST(PrinterAdd1, AnExistingPortIsTriedAgainUnderTheGermanNameAndFails) {
  FakeSpooler spooler;
  spooler.monitors = {"Local Port", "Lokaler Anschluss"};
  spooler.portList = {{kPort, "Local Port", "Local Port", 1}};
  EXPECT_FALSE(CreatePort(spooler, kPort));
  EXPECT_EQ(spooler.calls.size(), 2u);
}

TEST(PrinterAdd1, CreatePrinterHandsOverEveryField) {
  FakeSpooler spooler;
  spooler.portList = {{kPort, "Local Port", "Local Port", 1}};
  // The empty fourth argument must come back as an empty serverName. printProcessor, datatype,
  // attributes and the priorities are not passed at all, so CreatePrinter must fill them with the
  // fixed values checked below.
  ASSERT_TRUE(CreatePrinter(spooler, "Tolvane", "Apple Color LW 12/660 PS", kPort, "", "Erstellt PDF-Dateien"));
  ASSERT_EQ(spooler.added.size(), 1u);
  const NewPrinter& p = spooler.added[0];
  EXPECT_EQ(p.serverName, "");
  EXPECT_EQ(p.printerName, "Tolvane");
  EXPECT_EQ(p.portName, kPort);
  EXPECT_EQ(p.driverName, "Apple Color LW 12/660 PS");
  EXPECT_EQ(p.comment, "Erstellt PDF-Dateien");
  EXPECT_EQ(p.printProcessor, "WinPrint");
  EXPECT_EQ(p.datatype, "RAW");
  EXPECT_EQ(p.attributes, 0u);
  EXPECT_EQ(p.priority, 1u);
  EXPECT_EQ(p.defaultPriority, 1u);
}

TEST(PrinterAdd1, CreatePrinterIsFalseWhenTheSpoolerRefuses) {
  FakeSpooler spooler;
  spooler.portList = {{kPort, "Local Port", "Local Port", 1}};
  // Each refusal comes from a different check: the driver is unknown to the fake, the port is
  // missing from portList, and then addPrinter itself is refused once with EACCES. None of them
  // may leave an entry in added.
  EXPECT_FALSE(CreatePrinter(spooler, "Tolvane", "HP LaserJet 4", kPort, "", "x")) << "unknown driver";
  EXPECT_FALSE(CreatePrinter(spooler, "Tolvane", "Apple LaserWriter", "/elsewhere.ps", "", "x")) << "no such port";
  spooler.refuse["addPrinter"] = {EACCES, 1};
  EXPECT_FALSE(CreatePrinter(spooler, "Tolvane", "Apple LaserWriter", kPort, "", "x"));
  EXPECT_TRUE(spooler.added.empty());
}

// What Setup creates, the embedded spooler takes: both monitor names, each
// of the drivers Setup tries, and the look-ups find the result.
TEST(PrinterAdd1, TheEmbeddedSpoolerTakesWhatSetupCreates) {
  // CreatePort may use either monitor name, so the embedded spooler must know both, or the German
  // fallback would fail there.
  for (const std::string& monitor : {kLocalPortMonitor, kLocalPortMonitorGerman})
    EXPECT_TRUE(isKnownMonitor(monitor)) << monitor;
  // Each driver gets a fresh MemoryRegistry, so a printer added under one driver cannot make the
  // next driver's first CreatePrinter fail as a duplicate.
  for (const std::string& driver : kPrinterDrivers) {
    MemoryRegistry store;
    RegistrySpooler spooler(store);
    EXPECT_FALSE(PortExists(spooler));
    ASSERT_TRUE(CreatePort(spooler, kPort));
    EXPECT_TRUE(PortExists(spooler));
    // The callback fails the test if it is ever invoked, so these look-ups must answer without
    // calling it.
    EXPECT_FALSE(PrinterExists(spooler, [](int) { FAIL() << "no end"; }));
    ASSERT_TRUE(CreatePrinter(spooler, "Tolvane", driver, kPort, "", "Erstellt PDF-Dateien")) << driver;
    EXPECT_TRUE(PrinterExists(spooler, [](int) { FAIL() << "no end"; }));
    // The store already holds a printer named Tolvane, so a second CreatePrinter under that name
    // must give false.
    EXPECT_FALSE(CreatePrinter(spooler, "Tolvane", driver, kPort, "", "Erstellt PDF-Dateien")) << "only once";
  }
}
