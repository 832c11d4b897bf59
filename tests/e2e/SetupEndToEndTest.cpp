// Setup as a user runs it: from a distribution folder into a home of its
// own, unattended. It installs, starts the assistant, creates the printer;
// a PostScript job printed to that printer becomes a PDF on the desktop; the
// removal ends the assistant and leaves what it leaves.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "PostScript.h"
#include "ProgramRunner.h"
#include "TempDir.h"
#include "platform/linux/SingleInstance.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A distribution folder as `cmake --install` fills it, made of the built
// programs, and a home for one user.
class Home {
 public:
  Home() {
    fs::create_directories(dist());
    for (const char* p : {"converter/Tolvane", "assistant/TolvaneA", "setup/Setup", "assistant/tolvane-print"})
      fs::copy_file(builtProgram(p), dist() + "/" + fs::path(p).filename().string());
    fs::copy(std::string(TOLVANE_SOURCE_DIR) + "/assistant/site", dist() + "/site", fs::copy_options::recursive);
    fs::copy_file(std::string(TOLVANE_SOURCE_DIR) + "/setup/Drucker.txt", dist() + "/Drucker.txt");
    fs::create_directories(dir / "home/Desktop");
    fs::create_directories(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
  }
  ~Home() {
    // Whatever happened, no assistant of this home outlives the test.
    if (assistantRuns()) runProgram({dist() + "/tolvane-print", "--stop", "--timeout", "10"}, env());
    eventually([&] { return !assistantRuns(); }, 10);
  }
  std::string dist() const { return dir / "dist"; }
  std::string install(const std::string& name = "") const {
    return dir / ("home/.local/share/tolvane/programs/Tolvane/" + name);
  }
  std::string home(const std::string& name) const { return dir / ("home/" + name); }
  std::map<std::string, std::string> env() const {
    return {{"HOME", dir / "home"},
            {"XDG_CONFIG_HOME", dir / "home/.config"},
            {"XDG_DATA_HOME", dir / "home/.local/share"},
            {"XDG_RUNTIME_DIR", dir / "run"},
            {"TOLVANE_UNATTENDED", "yes"},
            {"TOLVANE_REGISTRY", ""},
            {"TolvaneWorkingDir", ""},
            {"TolvaneOutputDir", ""},
            {"programfiles", ""},
            {"os", ""},
            {"PATH", "/usr/bin:/bin"}};
  }
  // Whether an assistant holds this home's single-instance lock.
  bool assistantRuns() const {
    auto lock = tolvane::SingleInstanceLock::acquire(dir / "run/TolvaneA.lock");
    return lock && *lock == nullptr;
  }
  std::string store() const { return slurp(dir / "home/.local/share/tolvane/registry.reg"); }
  TempDir dir;
};

TEST(SetupEndToEnd, InstallPrintAndRemove) {
  Home h;
  auto setup = runProgram({h.dist() + "/Setup", "setup"}, h.env());
  ASSERT_EQ(setup.exitStatus, 0) << setup.err;
  EXPECT_NE(setup.err.find("Setup wurde erfolgreich beendet."), std::string::npos) << setup.err;
  for (const char* program : {"Tolvane", "TolvaneA", "uninstall"}) {
    EXPECT_TRUE(fs::is_regular_file(h.install(program))) << program;
    EXPECT_EQ(::access(h.install(program).c_str(), X_OK), 0) << program;
  }
  EXPECT_TRUE(fs::is_regular_file(h.home(".config/autostart/TolvaneA.desktop")));
  EXPECT_TRUE(eventually([&] { return h.assistantRuns(); }, 20)) << "Setup starts the assistant";

  std::string job = h.dir / "letter.ps";
  std::ofstream(job) << postScript({"Sehr geehrte Damen und Herren"}, "Brief an Ärzte");
  auto printed = runProgram({h.dist() + "/tolvane-print", job, "--timeout", "60"}, h.env());
  ASSERT_EQ(printed.exitStatus, 0) << printed.err;
  std::string pdf = h.home("Desktop/Brief an Ärzte.pdf");
  ASSERT_TRUE(eventually([&] { return fs::exists(pdf) && !fs::exists(h.home("Desktop/Brief an Ärzte.ps")); },
                         60));
  EXPECT_EQ(pdfPages(pdf), 1);

  auto removed = runProgram({h.install("uninstall")}, h.env());
  ASSERT_EQ(removed.exitStatus, 0) << removed.err;
  EXPECT_NE(removed.err.find("Tolvane wurde entfernt"), std::string::npos) << removed.err;
  EXPECT_FALSE(h.assistantRuns()) << "the removal waits until the assistant has ended";
  EXPECT_FALSE(fs::exists(h.install("Tolvane")));
  EXPECT_FALSE(fs::exists(h.install("TolvaneA")));
  EXPECT_FALSE(fs::exists(h.home(".config/autostart/TolvaneA.desktop")));
  EXPECT_TRUE(fs::exists(h.install("uninstall"))) << "the running remover stays";
  EXPECT_TRUE(fs::exists(pdf)) << "the user's PDF stays";
  std::string store = h.store();
  EXPECT_NE(store.find("\"TolvaneA\"="), std::string::npos) << "the autostart value stays";
  EXPECT_NE(store.find("Print\\Printers\\Tolvane]"), std::string::npos) << "the printer stays";
  EXPECT_EQ(store.find("Uninstall\\Tolvane]"), std::string::npos) << "the uninstall entry goes";
}

}  // namespace
