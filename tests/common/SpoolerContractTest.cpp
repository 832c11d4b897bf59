// The spooler's operations, run against the fake that the flow tests use and
// the embedded spooler over the in-memory and the file store: what Setup and
// the print command rely on answers the same from each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

#include "TempDir.h"
#include "common/RegistrySpooler.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/FakeSpooler.h"
#include "platform/fake/MemoryRegistry.h"
#include "platform/linux/LinuxRegistry.h"

using namespace tolvane;

namespace {

using Answers = std::vector<std::optional<std::string>>;

// A spooler under test, and how a test scripts what the user enters in the
// port-name dialog.
struct Subject {
  // Declared before spooler, so the spooler built over *store is destroyed first.
  std::unique_ptr<Registry> store;  // none for the fake
  std::unique_ptr<Spooler> spooler;
  // Replaces all answers still waiting; each dialog that is shown then takes the next one.
  std::function<void(Answers)> answerDialogs;
};

// name labels the parameter in test names and in printed output.
struct SpoolerMaker {
  const char* name;
  std::function<Subject(const tolvane::test::TempDir&)> make;
};

// Lets gtest print a parameter by its name instead of by its raw bytes.
void PrintTo(const SpoolerMaker& m, std::ostream* os) { *os << m.name; }

// One sink at file scope, shared by every file-store subject and outliving each test.
CapturedDiagnostics diagnostics;

// The embedded spooler over a store; its dialog gives the scripted answers.
Subject registrySubject(std::unique_ptr<Registry> store) {
  // Shared between the dialog and answerDialogs, so a test can script answers after the spooler is
  // built. Each dialog pops the front answer, and with none left it returns an empty optional,
  // just as a cancelled dialog does. After answers {kPort}, the first dialog gets kPort and the
  // second gets nothing.
  auto answers = std::make_shared<Answers>();
  Subject s;
  s.store = std::move(store);
  s.spooler = std::make_unique<RegistrySpooler>(*s.store, [answers](const std::string&) {
    std::optional<std::string> a;
    if (!answers->empty()) {
      a = answers->front();
      answers->erase(answers->begin());
    }
    return a;
  });
  s.answerDialogs = [answers](Answers a) { *answers = std::move(a); };
  return s;
}

Subject fakeSubject() {
  auto fake = std::make_unique<FakeSpooler>();
  // Gives the fake the same monitors that the embedded spooler knows.
  fake->monitors = kKnownMonitors;
  // The raw pointer stays valid as long as the Subject owns the fake.
  FakeSpooler* f = fake.get();
  return Subject{nullptr, std::move(fake), [f](Answers a) { f->dialogAnswers = std::move(a); }};
}

class SpoolerContract : public ::testing::TestWithParam<SpoolerMaker> {
 protected:
  // make gets this test's temporary folder, so the file store starts from a fresh file in each
  // test. dir is declared before subject and therefore outlives it.
  void SetUp() override {
    subject = GetParam().make(dir);
    spooler = subject.spooler.get();
  }
  std::vector<std::string> portNames() {
    // A failed listing is reported but yields an empty list, so the comparison that follows still
    // runs.
    auto ports = spooler->ports("");
    EXPECT_TRUE(ports) << ports.failure().text();
    std::vector<std::string> names;
    if (ports)
      for (const PortEntry& p : *ports) names.push_back(p.PortName);
    // Sorted so port comparisons do not depend on listing order. Printer names, by contrast, are
    // kept in listed order.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> printerNames() {
    auto printers = spooler->printers();
    EXPECT_TRUE(printers) << printers.failure().text();
    std::vector<std::string> names;
    if (printers)
      for (const PrinterEntry& p : *printers) names.push_back(p.name);
    return names;
  }
  NewPrinter printer(const std::string& name, const std::string& port, const std::string& driver) {
    NewPrinter p;
    p.printerName = name;
    p.portName = port;
    p.driverName = driver;
    p.comment = "Erstellt PDF-Dateien";
    return p;
  }
  // Returns 0 for success, so the case tables write 0 for an accepted call.
  static int errorOf(const Status& s) { return s ? 0 : s.failure().errorNumber; }

  tolvane::test::TempDir dir;
  Subject subject;
  Spooler* spooler = nullptr;
};

const std::string kPort = "/home/ute/.local/share/tolvane/programs/Tolvane/Tolvane.ps";

}  // namespace

TEST_P(SpoolerContract, StartsWithNoPortsAndNoPrinters) {
  EXPECT_EQ(portNames(), std::vector<std::string>{});
  EXPECT_EQ(printerNames(), std::vector<std::string>{});
}

TEST_P(SpoolerContract, APortAddedIsListedUnderItsNameAndMonitor) {
  ASSERT_TRUE(spooler->addPort(kPort, "Local Port"));
  ASSERT_TRUE(spooler->addPort("/tmp/other.ps", "Lokaler Anschluss"));
  EXPECT_EQ(portNames(), (std::vector<std::string>{kPort, "/tmp/other.ps"}));
  auto ports = spooler->ports("");
  ASSERT_TRUE(ports);
  auto it = std::find_if(ports->begin(), ports->end(), [](const PortEntry& p) { return p.PortName == kPort; });
  ASSERT_NE(it, ports->end());
  EXPECT_EQ(it->MonitorName, "Local Port");
}

// Two monitor names are accepted, in any case. The ß spelling, another monitor and an empty name
// each give ENOENT, and refused calls add nothing, so only ports 1 to 3 remain.
TEST_P(SpoolerContract, OnlyTheLocalPortMonitorIsKnownUnderItsTwoNames) {
  struct Case { const char* monitor; int error; };
  int n = 0;
  for (const Case& c : {Case{"Local Port", 0}, Case{"LOCAL PORT", 0}, Case{"Lokaler Anschluss", 0},
                        Case{"Lokaler Anschluß", ENOENT}, Case{"Standard TCP/IP Port", ENOENT}, Case{"", ENOENT}}) {
    std::string port = "/p/" + std::to_string(++n) + ".ps";
    EXPECT_EQ(errorOf(spooler->addPort(port, c.monitor)), c.error) << c.monitor;
  }
  EXPECT_EQ(portNames(), (std::vector<std::string>{"/p/1.ps", "/p/2.ps", "/p/3.ps"}));
}

// Port names are unique without regard to case, and giving a different monitor name does not make
// a second port.
TEST_P(SpoolerContract, APortThatIsThereInAnotherCaseIsRefused) {
  ASSERT_TRUE(spooler->addPort(kPort, "Local Port"));
  std::string upper = kPort;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return std::toupper(c); });
  EXPECT_EQ(errorOf(spooler->addPort(upper, "Local Port")), EEXIST);
  EXPECT_EQ(errorOf(spooler->addPort(kPort, "Lokaler Anschluss")), EEXIST);
  EXPECT_EQ(portNames(), std::vector<std::string>{kPort});
}

TEST_P(SpoolerContract, APrinterAddedIsListedWithItsPortDriverAndComment) {
  ASSERT_TRUE(spooler->addPort(kPort, "Local Port"));
  ASSERT_TRUE(spooler->addPrinter(printer("Tolvane", kPort, "Apple LaserWriter")));
  auto printers = spooler->printers();
  ASSERT_TRUE(printers) << printers.failure().text();
  ASSERT_EQ(printers->size(), 1u);
  const PrinterEntry& p = printers->front();
  EXPECT_EQ(p.name, "Tolvane");
  EXPECT_EQ(p.port, kPort);
  EXPECT_EQ(p.driver, "Apple LaserWriter");
  EXPECT_EQ(p.comment, "Erstellt PDF-Dateien");
}

// The three drivers are matched in any case, so P1 to P4 are added and the last two calls are
// refused.
TEST_P(SpoolerContract, EachOfTheThreeDriversIsKnownAndNoOther) {
  ASSERT_TRUE(spooler->addPort(kPort, "Local Port"));
  struct Case { const char* driver; int error; };
  int n = 0;
  for (const Case& c : {Case{"Apple Laserwriter 12/600", 0}, Case{"Apple Color LW 12/660 PS", 0},
                        Case{"Apple LaserWriter", 0}, Case{"apple laserwriter", 0},
                        Case{"HP LaserJet 4", ENOENT}, Case{"", ENOENT}}) {
    EXPECT_EQ(errorOf(spooler->addPrinter(printer("P" + std::to_string(++n), kPort, c.driver))), c.error) << c.driver;
  }
  EXPECT_EQ(printerNames().size(), 4u);
}

// The port must exist under exactly this name. Another port that carries the mark does not count.
TEST_P(SpoolerContract, APrinterOnAPortThatIsntThereIsRefused) {
  EXPECT_EQ(errorOf(spooler->addPrinter(printer("Tolvane", kPort, "Apple LaserWriter"))), ENOENT);
  ASSERT_TRUE(spooler->addPort("/elsewhere/tolvane.ps", "Local Port"));
  EXPECT_EQ(errorOf(spooler->addPrinter(printer("Tolvane", kPort, "Apple LaserWriter"))), ENOENT);
  EXPECT_EQ(printerNames(), std::vector<std::string>{});
}

// Printer names are unique without regard to case, whatever the driver.
TEST_P(SpoolerContract, APrinterThatIsThereInAnotherCaseIsRefused) {
  ASSERT_TRUE(spooler->addPort(kPort, "Local Port"));
  ASSERT_TRUE(spooler->addPrinter(printer("Tolvane", kPort, "Apple LaserWriter")));
  EXPECT_EQ(errorOf(spooler->addPrinter(printer("TOLVANE", kPort, "Apple Color LW 12/660 PS"))), EEXIST);
  EXPECT_EQ(printerNames(), std::vector<std::string>{"Tolvane"});
}

TEST_P(SpoolerContract, TheDialogAddsThePortTheUserNames) {
  subject.answerDialogs({kPort});
  ASSERT_TRUE(spooler->addPortByDialog("Local Port"));
  EXPECT_EQ(portNames(), std::vector<std::string>{kPort});
  EXPECT_TRUE(spooler->addPrinter(printer("Tolvane", kPort, "Apple LaserWriter")));
}

// An empty answer cancels the dialog. The second call finds the script used up and is cancelled as
// well.
TEST_P(SpoolerContract, ACancelledOrUnansweredDialogAddsNothing) {
  subject.answerDialogs({std::nullopt});
  EXPECT_EQ(errorOf(spooler->addPortByDialog("Local Port")), ECANCELED);
  EXPECT_EQ(errorOf(spooler->addPortByDialog("Lokaler Anschluss")), ECANCELED) << "no answer left";
  EXPECT_EQ(portNames(), std::vector<std::string>{});
}

// The monitor is checked before any dialog is shown.
TEST_P(SpoolerContract, AnUnknownMonitorShowsNoDialog) {
  subject.answerDialogs({kPort});
  EXPECT_EQ(errorOf(spooler->addPortByDialog("Lokaler Anschluß")), ENOENT);
  EXPECT_EQ(portNames(), std::vector<std::string>{});
  // The answer was not used up by a dialog that was never shown.
  ASSERT_TRUE(spooler->addPortByDialog("Lokaler Anschluss"));
  EXPECT_EQ(portNames(), std::vector<std::string>{kPort});
}

// The name entered in the dialog is compared with existing ports without regard to case.
TEST_P(SpoolerContract, ADialogNamingAPortThatIsThereFails) {
  ASSERT_TRUE(spooler->addPort(kPort, "Local Port"));
  subject.answerDialogs({"/HOME/UTE/.local/share/tolvane/programs/Tolvane/Tolvane.ps"});
  EXPECT_EQ(errorOf(spooler->addPortByDialog("Local Port")), EEXIST);
  EXPECT_EQ(portNames(), std::vector<std::string>{kPort});
}

// Each contract test runs on the fake and on the embedded spooler over both stores. The param's
// name becomes the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(
    Spoolers, SpoolerContract,
    ::testing::Values(
        SpoolerMaker{"Fake", [](const tolvane::test::TempDir&) { return fakeSubject(); }},
        SpoolerMaker{"RegistryInMemory",
                     [](const tolvane::test::TempDir&) { return registrySubject(std::make_unique<MemoryRegistry>()); }},
        SpoolerMaker{"RegistryInFile",
                     [](const tolvane::test::TempDir& d) {
                       // The file store writes registry.reg inside this test's temporary folder.
                       return registrySubject(std::make_unique<LinuxRegistry>(d / "registry.reg", diagnostics));
                     }}),
    [](const auto& info) { return std::string(info.param.name); });
