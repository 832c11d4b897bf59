// Is Tolvane's port there, is its printer there: the spooler's lists as
// Setup reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/fake/FakeSpooler.h"
#include "setup/Printer2.h"

using namespace tolvane;

namespace {

// Each test port has the "Local Port" monitor and a description that can be changed; only the name
// and description are used in the match.
PortEntry port(const std::string& name, const std::string& description = "Local Port") {
  return {name, "Local Port", description, 1};
}

int count(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace

TEST(Printer2, PortExistsWhenANameOrDescriptionEndsInTheInstallationsSpoolFile) {
  struct Case { const char* what; std::vector<PortEntry> ports; bool exists; };
  for (const Case& c : std::vector<Case>{
           {"no ports", {}, false},
           {"the installation's port", {port("LPT1:"), port("/home/ute/programme/tolvane/tolvane.ps")}, true},
           {"in capitals elsewhere", {port("/MNT/DATEN/PROGRAMME/TOLVANE/TOLVANE.PS")}, true},
           {"as written by Setup", {port("/home/ute/.local/share/tolvane/programs/Tolvane/Tolvane.ps")}, true},
           {"in a root folder", {port("/tolvane.ps")}, false},
           {"in another folder", {port("/home/ute/programme/tolvane2/tolvane.ps")}, false},
           {"in the description", {port("LPT1:", "writes to /opt/Tolvane/Tolvane.ps")}, true},
           {"only the monitor names it", {{"LPT1:", "/opt/tolvane/tolvane.ps", "Local Port", 1}}, false},
       }) {
    FakeSpooler spooler;
    spooler.portList = c.ports;
    EXPECT_EQ(PortExists(spooler), c.exists) << c.what;
    // The port list is read exactly once per check, with an empty server name, which the message
    // calls this machine.
    EXPECT_EQ(spooler.calls, std::vector<std::string>{"ports "}) << "this machine, once: " << c.what;
  }
}

TEST(Printer2, MoreThanRoomForPortsMakesTheListFail) {
  FakeSpooler spooler;
  spooler.portList.push_back(port("/opt/Tolvane/Tolvane.ps"));
  // One Tolvane port plus kPortRoom - 1 COM ports gives kPortRoom entries, which the assertion
  // pins at 101. One more entry makes the whole list fail, so even the Tolvane port counts as
  // missing.
  for (int i = 1; i < kPortRoom; ++i) spooler.portList.push_back(port("COM" + std::to_string(i) + ":"));
  ASSERT_EQ(spooler.portList.size(), 101u);
  EXPECT_TRUE(PortExists(spooler));
  EXPECT_EQ(ListPorts(spooler, "")->size(), 101u);
  spooler.portList.push_back(port("COM101:"));
  EXPECT_FALSE(PortExists(spooler)) << "102 ports: the port counts as missing";
  EXPECT_FALSE(ListPorts(spooler, ""));
}

TEST(Printer2, AFailedPortListMeansNoPort) {
  FakeSpooler spooler;
  spooler.portList = {port("/opt/Tolvane/Tolvane.ps")};
  // A single refused listing makes that one check false without a retry, and the next check reads
  // the list normally.
  spooler.refuse["ports"] = {EACCES, 1};
  EXPECT_FALSE(PortExists(spooler));
  EXPECT_TRUE(PortExists(spooler)) << "the next look works again";
}

TEST(Printer2, APrinterWhoseNameContainsTolvaneInAnyCaseCounts) {
  struct Case { std::vector<std::string> names; bool exists; };
  for (const Case& c : std::vector<Case>{{{}, false},
                                         {{"Tolvane"}, true},
                                         {{"HP LaserJet", "Mein TOLVANE-Drucker"}, true},
                                         {{"xtolVANEx"}, true},
                                         {{"Tolvan"}, false},
                                         {{"PDF"}, false}}) {
    FakeSpooler spooler;
    for (const std::string& n : c.names) spooler.printerList.push_back({n, "LPT1:", "Apple LaserWriter", ""});
    int ended = -1;
    // The end callback stays at -1 on success, so a successful listing never ends the program. The
    // match ignores case and finds the name anywhere inside a longer name, while "Tolvan" is too
    // short to match.
    EXPECT_EQ(PrinterExists(spooler, [&](int code) { ended = code; }), c.exists) << c.names.size();
    EXPECT_EQ(ended, -1);
    EXPECT_EQ(count(spooler.calls, "printers"), 1) << "no second enumeration";
  }
}

TEST(Printer2, OnlyThePrintersNameCounts) {
  FakeSpooler spooler;
  // "tolvane" appears in the port, driver and last field, but not in the name, so the printer does
  // not count.
  spooler.printerList = {{"PDF", "/opt/tolvane/tolvane.ps", "Tolvane driver", "Tolvane"}};
  EXPECT_FALSE(PrinterExists(spooler, [](int) {}));
}

TEST(Printer2, AFirstFailedPrinterListIsAskedForAgain) {
  FakeSpooler spooler;
  spooler.printerList = {{"Tolvane", "/opt/Tolvane/Tolvane.ps", "Apple LaserWriter", ""}};
  // One refused listing is retried within the same check. The retry finds the printer, and the end
  // callback is not called.
  spooler.refuse["printers"] = {ENOMEM, 1};
  std::vector<int> ends;
  EXPECT_TRUE(PrinterExists(spooler, [&](int code) { ends.push_back(code); }));
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(count(spooler.calls, "printers"), 2);
}

TEST(Printer2, TwoFailedPrinterListsEndTheProgram) {
  FakeSpooler spooler;
  spooler.printerList = {{"Tolvane", "/opt/Tolvane/Tolvane.ps", "Apple LaserWriter", ""}};
  // Both listings are refused. The check returns false and ends the program once, with code 1,
  // after exactly two tries.
  spooler.refuse["printers"] = {ENOMEM, 2};
  std::vector<int> ends;
  EXPECT_FALSE(PrinterExists(spooler, [&](int code) { ends.push_back(code); }));
  EXPECT_EQ(ends, std::vector<int>{1});
  EXPECT_EQ(count(spooler.calls, "printers"), 2);
}
