// Setup with TOLVANE_SPOOLER=cups against a cupsd of the test's own that has
// no queue yet (root only): root gets the queue; a user who may not add
// printers gets the manual steps, and the port stays in their store. And
// Setup not told which spooler, against a cupsd that has the queue: the
// user's printer is that queue.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CupsSuite.h"
#include "e2e/PostScript.h"
#include "e2e/TestHome.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

using CupsSetup = CupsSuite;

std::map<std::string, std::string> setupEnv(const PrivateCups& cups) {
  return {{"TOLVANE_SPOOLER", "cups"}, {"TOLVANE_UNATTENDED", "yes"}, {"CUPS_SERVER", cups.socket()}};
}

// The processes whose program lies in that folder.
std::vector<pid_t> programsIn(const std::string& folder) {
  std::vector<pid_t> found;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    std::string exe = fs::read_symlink(e.path() / "exe", ec).string();
    if (!ec && exe.rfind(folder + "/", 0) == 0) found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

// Ends the assistant that Setup started in that home before the home goes:
// asked with the stop request, and killed when it is still there after the
// bound, so that no test leaves a process behind.
void endAssistantIn(const TestHome& home, const std::string& print) {
  home.run({print, "--stop", "--timeout", "10"}, 30);
  eventually([&] { return programsIn(home.dir.path()).empty(); }, 15);
  for (pid_t p : programsIn(home.dir.path())) ::kill(p, SIGKILL);
}

std::string lowerFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string s(std::istreambuf_iterator<char>(in), {});
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

TEST_F(CupsSetup, RootMakesTheQueue) {
  PrivateCups fresh({.tolvanePolicy = true, .queue = false});
  ASSERT_TRUE(fresh.ready()) << fresh.problem();
  ASSERT_EQ(fresh.command({"lpstat", "-v"}).find("tolvane:/"), std::string::npos);
  TestHome home;
  home.vars = setupEnv(fresh);
  ProgramResult setup = home.run({dist().path() + "/Setup", "setup"}, 60);
  // Setup started root's assistant in that home: it ends before the home goes.
  endAssistantIn(home, dist().path() + "/tolvane-print");
  ASSERT_EQ(setup.exitStatus, 0) << setup.err;
  std::string queues = fresh.command({"lpstat", "-v"});
  EXPECT_NE(queues.find("Tolvane: tolvane:/"), std::string::npos) << queues << setup.err;
  std::string accepting = fresh.command({"lpstat", "-a", "Tolvane"});
  EXPECT_NE(accepting.find("Tolvane accepting requests"), std::string::npos) << accepting;
  EXPECT_EQ(setup.err.find("Drucker.txt"), std::string::npos) << setup.err;
  EXPECT_NE(lowerFile(home.store()).find("tolvane/tolvane.ps"), std::string::npos);
}

TEST_F(CupsSetup, AUserWhoMayNotAddPrintersGetsTheManualStepsAndKeepsThePort) {
  PrivateCups fresh({.tolvanePolicy = true, .queue = false});
  ASSERT_TRUE(fresh.ready()) << fresh.problem();
  ThrowAwayUser user;
  ASSERT_TRUE(user.made());
  ProgramResult setup = user.run({dist().path() + "/Setup", "setup"}, setupEnv(fresh), 60);
  user.run({dist().path() + "/tolvane-print", "--stop", "--timeout", "10"}, {}, 30);
  EXPECT_NE(setup.err.find("Drucker.txt"), std::string::npos) << setup.err;
  EXPECT_EQ(fresh.command({"lpstat", "-v"}).find("tolvane:/"), std::string::npos) << "no queue made";
  std::string store = lowerFile(user.home(".local/share/tolvane/registry.reg"));
  EXPECT_NE(store.find("tolvane/tolvane.ps"), std::string::npos) << store;
}

// The machine's queue on the Tolvane device, as the package makes it:
// Setup, not told which spooler, finds it, makes no queue of its own, and
// records the user's port and the printer in their store, where the backend
// finds them. A job printed to the queue becomes the user's PDF.
TEST_F(CupsSetup, AUserFindsTheMachinesQueueWithoutBeingTold) {
  PrivateCups machine;  // with the queue "Tolvane" on tolvane:/
  ASSERT_TRUE(machine.ready()) << machine.problem();
  ThrowAwayUser user;
  ASSERT_TRUE(user.made());
  ProgramResult setup = user.run({dist().path() + "/Setup", "setup"},
                                 {{"TOLVANE_UNATTENDED", "yes"}, {"CUPS_SERVER", machine.socket()}}, 60);
  EXPECT_EQ(setup.exitStatus, 0) << setup.err;
  EXPECT_NE(setup.err.find("Wählen Sie unter \"Datei, Drucken\" den Drucker \"Tolvane\""), std::string::npos)
      << setup.err;
  EXPECT_EQ(setup.err.find("Drucker.txt"), std::string::npos) << setup.err;
  std::string queues = machine.command({"lpstat", "-v"});
  EXPECT_EQ(queues.find("tolvane:/"), queues.rfind("tolvane:/")) << "a second queue: " << queues;
  std::string store = lowerFile(user.home(".local/share/tolvane/registry.reg"));
  EXPECT_NE(store.find("print\\printers\\tolvane]"), std::string::npos) << store;
  EXPECT_NE(store.find("tolvane/tolvane.ps"), std::string::npos) << store;

  user.give("probe.ps", postScript({"Aus der Warteschlange"}, "Probe"));
  ASSERT_TRUE(eventually([&] { return user.assistantRuns(); }, 20));
  ProgramResult lp = user.run({"lp", "-d", "Tolvane", user.home("probe.ps")}, machine.clientEnv());
  EXPECT_EQ(lp.exitStatus, 0) << lp.err;
  EXPECT_TRUE(eventually([&] { return fs::exists(user.home("Desktop/Probe.pdf")); }, 60)) << machine.errorLog();
  user.run({dist().path() + "/tolvane-print", "--stop", "--timeout", "10"}, {}, 30);
}

}  // namespace
