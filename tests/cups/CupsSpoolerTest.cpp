// The CUPS form of Setup's spooler against a cupsd of the test's own (as
// root; skipped otherwise), and against no scheduler at all.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>

#include "TempDir.h"
#include "PrivateCups.h"
#include "ThrowAwayUser.h"
#include "common/RegistrySpooler.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/MemoryRegistry.h"
#include "platform/linux/CupsSpooler.h"
#include "setup/Printer2.h"
#include "setup/PrinterAdd1.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

// The user's port path. Spoolers records it in the store, addPrinter succeeds only for a port
// found there, and the tests expect it back as the recorded printer's port.
const std::string kPort = "/home/anna/.local/share/tolvane/programs/Tolvane/Tolvane.ps";

// The printer Setup would ask for: "Tolvane" on kPort with the first known driver. Tests change
// single fields of a copy.
NewPrinter tolvanePrinter() {
  NewPrinter p;
  p.printerName = "Tolvane";
  p.portName = kPort;
  p.driverName = kKnownDrivers[0];
  p.comment = "PDF Datei erstellen";
  return p;
}

// The user's store with Setup's port in it, and the CUPS form over it.
struct Spoolers {
  // Writes the papersize file CupsSpooler reads for the queue's default media ("a4\n" gives
  // iso_a4_210x297mm, "letter\n" gives na_letter_8.5x11in). It then puts kPort in the store, so
  // that addPrinter on any other port fails with ENOENT.
  explicit Spoolers(const std::string& papersize = "a4\n") {
    dir.write("papersize", papersize);
    EXPECT_TRUE(store.addPort(kPort, kLocalPortMonitorName));
  }
  // Members are initialised in declaration order, so dir, registry and diagnostics exist before
  // store and cups, which take references to them and the papersize path.
  TempDir dir;
  MemoryRegistry registry;
  RegistrySpooler store{registry};
  CapturedDiagnostics diagnostics;
  CupsSpooler cups{store, diagnostics, dir / "papersize"};
  // True only when the listing succeeds and holds at least one printer; a failed listing counts as
  // nothing recorded.
  bool recorded() {
    auto printers = store.printers();
    return printers && !printers->empty();
  }
};

// The queue's attributes as the scheduler reports them, the first value each.
std::map<std::string, std::string> queueAttributes(const std::string& socket, const std::string& queue) {
  std::map<std::string, std::string> found;
  // Connects to the private scheduler's socket path with port 0, no encryption and a 5000 ms
  // timeout. Without a connection the map stays empty, which the tests read as no queue.
  http_t* http = httpConnect2(socket.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (!http) return found;
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               ("ipp://localhost/printers/" + queue).c_str());
  ipp_t* answer = cupsDoRequest(http, request, "/");
  // Only a status below IPP_STATUS_ERROR_BAD_REQUEST fills the map, so an error answer for an
  // unknown queue also yields an empty map.
  bool there = answer && ippGetStatusCode(answer) < IPP_STATUS_ERROR_BAD_REQUEST;
  for (ipp_attribute_t* a = ippFirstAttribute(answer); there && a; a = ippNextAttribute(answer)) {
    // Keeps only named printer-group attributes, each as the text ippAttributeString writes into
    // 1024 bytes.
    if (!ippGetName(a) || ippGetGroupTag(a) != IPP_TAG_PRINTER) continue;
    char value[1024];
    ippAttributeString(a, value, sizeof value);
    found[ippGetName(a)] = value;
  }
  ippDelete(answer);
  httpClose(http);
  return found;
}

class CupsSpoolerAsRoot : public ::testing::Test {
 protected:
  // cupsSetServer points this process's libcups at the private socket so CupsSpooler's requests
  // reach it; TearDown resets it to the default with nullptr.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: starts a cupsd of its own";
    ASSERT_TRUE(scheduler.ready()) << scheduler.problem();
    cupsSetServer(scheduler.socket().c_str());
  }
  void TearDown() override { cupsSetServer(nullptr); }
  // Started with the tolvane policy but no queue, so each test begins without "Tolvane".
  PrivateCups scheduler{{.tolvanePolicy = true, .queue = false}};
};

TEST_F(CupsSpoolerAsRoot, AddPrinterMakesTheQueueAndRecordsItsPort) {
  Spoolers s;
  ASSERT_TRUE(s.cups.addPrinter(tolvanePrinter()));
  auto a = queueAttributes(scheduler.socket(), "Tolvane");
  EXPECT_EQ(a["device-uri"], "tolvane:/");
  EXPECT_EQ(a["printer-is-shared"], "false");
  EXPECT_EQ(a["printer-error-policy"], "abort-job");
  EXPECT_EQ(a["printer-op-policy"], "tolvane");
  EXPECT_EQ(a["printer-is-accepting-jobs"], "true");
  EXPECT_EQ(a["printer-state"], "idle");
  EXPECT_EQ(a["printer-info"], "PDF Datei erstellen");
  EXPECT_EQ(a["media-default"], "iso_a4_210x297mm");
  // The queue's own PPD, as the scheduler keeps it.
  std::ifstream ppdFile(scheduler.root() / "etc/ppd/Tolvane.ppd");
  std::string ppd(std::istreambuf_iterator<char>(ppdFile), {});
  // The page size must come from the papersize file, both as DefaultPageSize and as
  // DefaultPageRegion.
  EXPECT_NE(ppd.find("\n*DefaultPageSize: A4\n"), std::string::npos);
  EXPECT_NE(ppd.find("\n*DefaultPageRegion: A4\n"), std::string::npos);
  EXPECT_NE(ppd.find("*NickName: \"Tolvane PDF\""), std::string::npos) << ppd.substr(0, 400);
  EXPECT_NE(ppd.find("\n*cupsFilter2: \"application/pdf application/pdf "), std::string::npos) << "PDF passes whole";
  std::string device = scheduler.command({"lpstat", "-v", "Tolvane"});
  EXPECT_NE(device.find("tolvane:/"), std::string::npos) << device;

  auto records = s.store.printers();
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ((*records)[0].name, "Tolvane");
  // The store's record pairs the queue name with the user's path, while the CUPS listing below
  // shows the device URI tolvane:/ instead.
  EXPECT_EQ((*records)[0].port, kPort) << "the backend finds the user's port by the queue's name";
  EXPECT_TRUE(s.diagnostics.said().empty());

  auto queues = s.cups.printers();
  ASSERT_TRUE(queues);
  ASSERT_EQ(queues->size(), 1u);
  EXPECT_EQ((*queues)[0].name, "Tolvane");
  EXPECT_EQ((*queues)[0].port, "tolvane:/");
  EXPECT_EQ((*queues)[0].driver, "Tolvane PDF") << "the make and model of Tolvane's PPD";
  EXPECT_EQ((*queues)[0].comment, "PDF Datei erstellen");
  // The callback fails the test if PrinterExists ever calls it.
  EXPECT_TRUE(PrinterExists(s.cups, [](int) { FAIL() << "the listing works"; }));
  // PortExists succeeds because CupsSpooler's ports are the store's, where the constructor put
  // kPort.
  EXPECT_TRUE(PortExists(s.cups)) << "the port comes from the user's store";
}

// The first call, with a port missing from the store, must make no queue. The same printer on
// kPort then succeeds, with its media taken from "letter\n".
TEST_F(CupsSpoolerAsRoot, LetterFromPapersizeAndNoQueueWithoutThePort) {
  Spoolers s("letter\n");
  NewPrinter p = tolvanePrinter();
  p.printerName = "Tolvane2";
  p.portName = "/elsewhere/tolvane/tolvane.ps";
  Status unknownPort = s.cups.addPrinter(p);
  ASSERT_FALSE(unknownPort);
  EXPECT_EQ(unknownPort.failure().errorNumber, ENOENT);
  EXPECT_TRUE(queueAttributes(scheduler.socket(), "Tolvane2").empty()) << "no queue for a port the user lacks";
  p.portName = kPort;
  ASSERT_TRUE(s.cups.addPrinter(p));
  EXPECT_EQ(queueAttributes(scheduler.socket(), "Tolvane2")["media-default"], "na_letter_8.5x11in");
}

TEST(CupsSpoolerPolicy, WithoutThePolicyTheQueueGetsTheDefaultAndSaysSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: starts a cupsd of its own";
  PrivateCups scheduler({.tolvanePolicy = false, .queue = false});
  ASSERT_TRUE(scheduler.ready()) << scheduler.problem();
  cupsSetServer(scheduler.socket().c_str());
  Spoolers s;
  Status made = s.cups.addPrinter(tolvanePrinter());
  // The server is reset before the assertion, so that a failure here cannot leave later tests
  // pointed at this scheduler.
  cupsSetServer(nullptr);
  ASSERT_TRUE(made) << made.failure().text();
  auto a = queueAttributes(scheduler.socket(), "Tolvane");
  EXPECT_EQ(a["printer-op-policy"], "default");
  EXPECT_EQ(a["printer-is-accepting-jobs"], "true");
  // Exactly one diagnostic, naming the missing policy; the queue is still made with "default".
  ASSERT_EQ(s.diagnostics.said().size(), 1u);
  EXPECT_NE(s.diagnostics.said()[0].find("no policy \"tolvane\""), std::string::npos) << s.diagnostics.said()[0];
}

// A user who is no administrator: every driver Setup tries is refused with
// EACCES, so its flow turns to the manual steps; nothing is recorded.
TEST_F(CupsSpoolerAsRoot, AUserWhoMayNotIsRefusedForEveryDriver) {
  ThrowAwayUser user;
  ASSERT_TRUE(user.made());
  // The child drops supplementary groups and the gid while still root, then the uid. Exit 90 means
  // the drop failed; 91 means not all three drivers were refused with EACCES, or something was
  // recorded. _exit skips the exit handlers and static destructors inherited from the test binary.
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid()) != 0 || ::setuid(user.uid()) != 0) ::_exit(90);
    Spoolers s;
    int refused = 0;
    for (const std::string& driver : kPrinterDrivers) {
      NewPrinter p = tolvanePrinter();
      p.driverName = driver;
      Status made = s.cups.addPrinter(p);
      if (!made && made.failure().errorNumber == EACCES) ++refused;
    }
    ::_exit(refused == 3 && !s.recorded() ? 0 : 91);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_TRUE(queueAttributes(scheduler.socket(), "Tolvane").empty()) << "no queue made";
}

// Points libcups at a socket path in an empty temp folder, so nothing answers. Listing gives an
// empty success, addPrinter fails with ENOENT, and PrinterExists is false without calling its
// callback.
TEST(CupsSpoolerWithoutScheduler, NoSchedulerMeansNoQueuesAndENOENT) {
  TempDir dir;
  cupsSetServer((dir / "no-cupsd.sock").c_str());
  Spoolers s;
  auto queues = s.cups.printers();
  Status made = s.cups.addPrinter(tolvanePrinter());
  bool exists = PrinterExists(s.cups, [](int) { ADD_FAILURE() << "no scheduler is no reason to end Setup"; });
  // Reset before any assertion can return early.
  cupsSetServer(nullptr);
  ASSERT_TRUE(queues);
  EXPECT_TRUE(queues->empty());
  EXPECT_FALSE(exists);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.failure().errorNumber, ENOENT);
  EXPECT_FALSE(s.recorded()) << "a refused queue leaves no record";
}

// Both a remote server name and a name with a space are refused with EINVAL, and neither leaves a
// record.
TEST(CupsSpoolerWithoutScheduler, RefusesOtherServersAndNamesCupsCannotTake) {
  Spoolers s;
  NewPrinter remote = tolvanePrinter();
  remote.serverName = "printserver";
  NewPrinter blank = tolvanePrinter();
  blank.printerName = "Tol vane";
  for (const NewPrinter& p : {remote, blank}) {
    Status made = s.cups.addPrinter(p);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.failure().errorNumber, EINVAL);
  }
  EXPECT_FALSE(s.recorded());
}

// addPort through CupsSpooler lands in the store beside kPort, giving 2 entries in both listings.
// Adding kPort again fails with EEXIST.
TEST(CupsSpoolerWithoutScheduler, PortsAreTheUsersOwn) {
  Spoolers s;
  ASSERT_TRUE(s.cups.addPort("/home/anna/other.ps", kLocalPortMonitorName));
  auto ports = s.store.ports("");
  ASSERT_TRUE(ports);
  EXPECT_EQ(ports->size(), 2u);
  auto seen = s.cups.ports("");
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->size(), 2u);
  EXPECT_EQ(s.cups.addPort(kPort, kLocalPortMonitorName).failure().errorNumber, EEXIST);
}

}  // namespace
