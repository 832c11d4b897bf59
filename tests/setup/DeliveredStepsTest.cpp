// The Drucker.txt delivered beside Setup: its commands for the embedded
// spooler, run as a user would paste them, add the port and the printer
// that Setup would have added.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "common/Registery1.h"
#include "e2e/TestHome.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/linux/LinuxRegistry.h"
#include "setup/PrinterAdd1.h"

using namespace tolvane;
using tolvane::test::TempDir;

namespace {

std::string deliveredSteps() {
  std::ifstream in(std::string(TOLVANE_SOURCE_DIR) + "/setup/Drucker.txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The indented lines from the one that sets P to the one that removes the
// file, as they are pasted into a terminal.
std::string pastedCommands(const std::string& steps) {
  std::size_t from = steps.find("     P=\"${programfiles");
  std::size_t to = steps.find("rm -f \"$REG\"", from);
  if (from == std::string::npos || to == std::string::npos) return {};
  return steps.substr(from, steps.find('\n', to) + 1 - from);
}

const std::string kPorts = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports";
const std::string kPrinter = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Tolvane";

}  // namespace

TEST(DeliveredSteps, TheEmbeddedSpoolerCommandsAddThePortAndThePrinter) {
  std::string commands = pastedCommands(deliveredSteps());
  ASSERT_FALSE(commands.empty()) << "the commands are no longer where the text says";
  // The default program-files folder, and one whose name needs escaping.
  for (std::string programFiles : {std::string(), std::string("/opt/a \"b\" c\\d")}) {
    TempDir dir;
    dir.write("snippet.sh", commands);
    std::string registryTool = tolvane::test::builtProgram("tools/tolvane-registry");
    std::filesystem::copy_file(registryTool, dir / "tolvane-registry");
    // In a test home over the folder: its environment and nothing else.
    auto env = tolvane::test::programEnvironment(tolvane::test::makeTestHome(dir.path()));
    env["TOLVANE_REGISTRY"] = dir / "store.reg";
    env["programfiles"] = programFiles;
    auto run = tolvane::test::runInEnvironment({"/bin/sh", "-c", "cd \"$1\" && bash snippet.sh", "sh", dir.path()},
                                               env, 30);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::string port = (programFiles.empty() ? dir / "home/.local/share/tolvane/programs" : programFiles) +
                       "/Tolvane/Tolvane.ps";
    CapturedDiagnostics diagnostics;
    LinuxRegistry store(dir / "store.reg", diagnostics);
    Registery1 registry(store);
    EXPECT_EQ(registry.RegRead("HKEY_LOCAL_MACHINE", kPorts, port), "") << "the port, a value of empty text";
    EXPECT_EQ(registry.RegRead("HKEY_LOCAL_MACHINE", kPrinter, "Port"), port);
    EXPECT_EQ(registry.RegRead("HKEY_LOCAL_MACHINE", kPrinter, "Name"), "Tolvane");
    EXPECT_EQ(registry.RegRead("HKEY_LOCAL_MACHINE", kPrinter, "Printer Driver"), kPrinterDrivers[0]);
    EXPECT_EQ(registry.RegRead("HKEY_LOCAL_MACHINE", kPrinter, "Description"), "PDF Datei erstellen");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp")) << "no .reg file left behind";
  }
}
