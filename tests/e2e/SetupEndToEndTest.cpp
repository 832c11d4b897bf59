// Setup as a user runs it: from a distribution folder into a home of its
// own, unattended. It installs, starts the assistant, creates the printer;
// a PostScript job printed to that printer becomes a PDF on the desktop; the
// removal ends the assistant and leaves what it leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "PostScript.h"
#include "SamplePdf.h"
#include "TestHome.h"
#include "platform/linux/support/SingleInstance.h"
#include "platform/linux/support/Spawn.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

// A distribution folder as `cmake --install` fills it, made of the built
// programs, and a home for one user, where Setup answers its questions Yes.
class Home : public TestHome {
 public:
  Home() {
    vars["TOLVANE_UNATTENDED"] = "yes";
    fs::create_directories(dist());
    for (const char* p : {"converter/Tolvane", "converter/tolvane-converter-window", "assistant/TolvaneA",
                          "platform/tolvane-pdf", "setup/Setup", "print/tolvane-print"})
      fs::copy_file(builtProgram(p), dist() + "/" + fs::path(p).filename().string());
    fs::copy(std::string(TOLVANE_SOURCE_DIR) + "/assistant/site", dist() + "/site", fs::copy_options::recursive);
    fs::copy_file(std::string(TOLVANE_SOURCE_DIR) + "/setup/Drucker.txt", dist() + "/Drucker.txt");
  }
  ~Home() {
    // Whatever happened, no assistant of this home outlives the test.
    if (assistantRuns()) run({dist() + "/tolvane-print", "--stop", "--timeout", "10"});
    eventually([&] { return !assistantRuns(); }, 10);
  }
  std::string dist() const { return dir / "dist"; }
  // Whether an assistant holds this home's single-instance lock.
  bool assistantRuns() const {
    auto lock = tolvane::SingleInstanceLock::acquire(dir / "run/TolvaneA.lock");
    return lock && *lock == nullptr;
  }
  std::string storeText() const { return fileText(store()); }
};

TEST(SetupEndToEnd, InstallPrintAndRemove) {
  Home h;
  auto setup = h.run({h.dist() + "/Setup", "setup"});
  ASSERT_EQ(setup.exitStatus, 0) << setup.err;
  EXPECT_NE(setup.err.find("Setup wurde erfolgreich beendet."), std::string::npos) << setup.err;
  for (const char* program : {"Tolvane", "tolvane-converter-window", "TolvaneA", "tolvane-pdf", "uninstall"}) {
    EXPECT_TRUE(fs::is_regular_file(h.install(program))) << program;
    EXPECT_EQ(::access(h.install(program).c_str(), X_OK), 0) << program;
  }
  EXPECT_TRUE(fs::is_regular_file(h.home(".config/autostart/TolvaneA.desktop")));
  EXPECT_TRUE(eventually([&] { return h.assistantRuns(); }, 20)) << "Setup starts the assistant";

  std::string job = h.dir / "letter.ps";
  std::ofstream(job) << postScript({"Sehr geehrte Damen und Herren"}, "Brief an Ärzte");
  auto printed = h.run({h.dist() + "/tolvane-print", job, "--timeout", "60"});
  ASSERT_EQ(printed.exitStatus, 0) << printed.err;
  std::string pdf = h.home("Desktop/Brief an Ärzte.pdf");
  ASSERT_TRUE(eventually([&] { return fs::exists(pdf) && !fs::exists(h.home("Desktop/Brief an Ärzte.ps")); },
                         60));
  EXPECT_EQ(pdfPages(pdf), 1);
  // A PDF job is named after its own title, which the installed PDF reader
  // beside the assistant reads.
  const std::string pdfJob = h.dir / "rechnung.pdf";
  std::ofstream(pdfJob) << applicationPdf("(Rechnung 2024)");
  ASSERT_EQ(h.run({h.dist() + "/tolvane-print", pdfJob, "--timeout", "60"}).exitStatus, 0);
  EXPECT_TRUE(eventually([&] { return fs::exists(h.home("Desktop/Rechnung 2024.pdf")); }, 60));

  auto removed = h.run({h.install("uninstall")});
  ASSERT_EQ(removed.exitStatus, 0) << removed.err;
  EXPECT_NE(removed.err.find("Tolvane wurde entfernt"), std::string::npos) << removed.err;
  EXPECT_FALSE(h.assistantRuns()) << "the removal waits until the assistant has ended";
  EXPECT_FALSE(fs::exists(h.install("Tolvane")));
  EXPECT_FALSE(fs::exists(h.install("tolvane-converter-window")));
  EXPECT_FALSE(fs::exists(h.install("TolvaneA")));
  EXPECT_FALSE(fs::exists(h.install("tolvane-pdf")));
  EXPECT_FALSE(fs::exists(h.home(".config/autostart/TolvaneA.desktop")));
  EXPECT_TRUE(fs::exists(h.install("uninstall"))) << "the running remover stays";
  EXPECT_TRUE(fs::exists(pdf)) << "the user's PDF stays";
  std::string store = h.storeText();
  EXPECT_NE(store.find("\"TolvaneA\"="), std::string::npos) << "the autostart value stays";
  EXPECT_NE(store.find("Print\\Printers\\Tolvane]"), std::string::npos) << "the printer stays";
  EXPECT_EQ(store.find("Uninstall\\Tolvane]"), std::string::npos) << "the uninstall entry goes";
}

// A scheduler that takes the connection and never answers (CUPS_SERVER
// names its socket): Setup gives up on it within its bound, works with the
// embedded spooler, and its final message says how to print with that.
TEST(SetupEndToEnd, ASchedulerThatDoesNotAnswerLeavesTheEmbeddedSpoolerAndSaysHowToPrint) {
  Home h;
  const std::string socketPath = h.dir / "run/silent-cupsd.sock";
  int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(silent, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(silent, 8), 0);
  auto setup = h.run({h.dist() + "/Setup", "setup"}, 120, {{"CUPS_SERVER", socketPath}});
  ::close(silent);
  ASSERT_EQ(setup.exitStatus, 0) << setup.err;
  EXPECT_NE(setup.err.find("the CUPS queues could not be listed"), std::string::npos) << setup.err;
  EXPECT_NE(setup.err.find(h.dist() + "/tolvane-print <Datei>"), std::string::npos) << setup.err;
  EXPECT_EQ(setup.err.find("Wählen Sie unter"), std::string::npos) << setup.err;
  EXPECT_NE(h.storeText().find("Print\\Printers\\Tolvane]"), std::string::npos) << "the embedded printer";
}

// `Setup setup 2>&1 | tail -1`: the pipe ends when Setup ends, although the
// assistant it started runs on, and nothing the assistant says comes later.
TEST(SetupEndToEnd, APipeThatReadsAllSetupSaysEndsWithSetup) {
  Home h;
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  auto pid = tolvane::spawnProcess({.argv = {h.dist() + "/Setup", "setup"},
                                    .environment = environmentEntries(h.env()),
                                    .in = tolvane::Redirect::null(),
                                    .out = tolvane::Redirect::descriptor(pipeFds[1]),
                                    .err = tolvane::Redirect::descriptor(pipeFds[1])});
  ::close(pipeFds[1]);
  ASSERT_TRUE(pid) << pid.failure().text();
  int status = tolvane::waitForExit(*pid);
  std::string said;
  bool ended = false;
  // Setup has ended: what is left in the pipe comes at once, then its end.
  for (int waited = 0; !ended && waited < 10000; waited += 100) {
    pollfd p{pipeFds[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) said.append(buffer, static_cast<std::size_t>(n));
    ended = n == 0;
  }
  ::close(pipeFds[0]);
  EXPECT_EQ(status, 0) << said;
  EXPECT_TRUE(ended) << "the started assistant holds Setup's output open";
  EXPECT_NE(said.find("Setup wurde erfolgreich beendet."), std::string::npos) << said;
  EXPECT_TRUE(eventually([&] { return h.assistantRuns(); }, 20)) << "the assistant runs on";
}

// A full disk: no program can be written, nor the larger list of default
// applications. Setup says what is missing and fails; the user's list keeps
// its old bytes.
TEST(SetupEndToEnd, OnAFullDiskSetupSaysWhatIsMissingAndTheUsersListStays) {
  Home h;
  std::string list = "[Default Applications]\n";
  for (int i = 0; i < 400; ++i) list += "application/x-type-" + std::to_string(i) + "=other.desktop;\n";
  fs::create_directories(h.home(".config"));
  std::ofstream(h.home(".config/mimeapps.list")) << list;
  auto setup = h.run(withFileSizeLimit(static_cast<long>(list.size()), {h.dist() + "/Setup", "setup"}));
  EXPECT_EQ(setup.exitStatus, 1) << setup.err;
  EXPECT_EQ(setup.err.find("erfolgreich"), std::string::npos) << setup.err;
  EXPECT_NE(setup.err.find("Setup wurde nicht vollständig ausgeführt:"), std::string::npos) << setup.err;
  EXPECT_NE(setup.err.find("Das Programm " + h.install("Tolvane") + " wurde nicht geschrieben"), std::string::npos)
      << setup.err;
  EXPECT_NE(setup.err.find(h.home(".config/mimeapps.list") + " wurde nicht geschrieben"), std::string::npos)
      << setup.err;
  EXPECT_TRUE(fileText(h.home(".config/mimeapps.list")) == list) << "the user's list was changed";
  EXPECT_FALSE(fs::exists(h.install("Tolvane")));
  EXPECT_FALSE(h.assistantRuns());
}

// An update on a full disk: the new programs can't be written, and the
// installed ones keep their bytes, the assistant's too, which leaves its name
// while the new one is copied.
TEST(SetupEndToEnd, AnUpdateOnAFullDiskKeepsTheInstalledPrograms) {
  Home h;
  ASSERT_EQ(h.run({h.dist() + "/Setup", "setup"}).exitStatus, 0);
  const std::string assistant = fileText(h.install("TolvaneA")), converter = fileText(h.install("Tolvane"));
  ASSERT_FALSE(assistant.empty());
  auto setup = h.run(withFileSizeLimit(64 * 1024, {h.dist() + "/Setup", "setup"}));
  EXPECT_EQ(setup.exitStatus, 1) << setup.err;
  EXPECT_TRUE(fileText(h.install("TolvaneA")) == assistant) << "the installed assistant was lost";
  EXPECT_TRUE(fileText(h.install("Tolvane")) == converter);
  EXPECT_NE(setup.err.find("the earlier one stays"), std::string::npos) << setup.err;
  EXPECT_FALSE(fs::exists(h.install(".TolvaneA.alt")));
}

// XDG_DATA_HOME in a folder that others may write into (another user's, as
// root can arrange): the installation would be theirs to replace.
TEST(SetupEndToEnd, AnInstallationFolderThatOthersMayWriteIntoIsRefused) {
  Home h;
  fs::create_directories(h.dir / "shared");
  ::chmod((h.dir / "shared").c_str(), 0777);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((h.dir / "shared").c_str(), 54321, 54321), 0);
  }
  auto setup = h.run({h.dist() + "/Setup", "setup"}, 120, {{"XDG_DATA_HOME", h.dir / "shared/data"}});
  EXPECT_EQ(setup.exitStatus, 1) << setup.err;
  EXPECT_NE(setup.err.find("not the user's own folder: trust the folder " + (h.dir / "shared")), std::string::npos)
      << setup.err;
  EXPECT_FALSE(fs::exists(h.dir / "shared/data"));
  EXPECT_FALSE(fs::exists(h.home(".config/autostart")));
  EXPECT_FALSE(h.assistantRuns());
}

// sudo -E Setup setup: root with a user's home. The user's planted links
// lead to files of root's; nothing in that home is written, created or
// started, and the files behind the links stay as they were.
TEST(SetupEndToEnd, AsRootWithAnotherUsersHomeNothingGoesIntoThatHome) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  Home h;
  const std::string rootOnly = h.dir / "root-only", rootList = h.dir / "root-list";
  std::ofstream(rootOnly) << "secret\n";
  std::ofstream(rootList) << "[Default Applications]\n";
  ::chmod(rootOnly.c_str(), 0600);
  fs::create_directories(h.home(".local/share/tolvane"));
  fs::create_directories(h.home(".config"));
  fs::create_symlink(rootOnly, h.home(".local/share/tolvane/registry.reg"));
  fs::create_symlink(rootList, h.home(".config/mimeapps.list"));
  std::vector<std::string> before;
  for (const auto& e : fs::recursive_directory_iterator(h.home(""))) {
    ASSERT_EQ(::lchown(e.path().c_str(), 54321, 54321), 0);
    before.push_back(e.path().string());
  }
  ASSERT_EQ(::chown(h.home("").c_str(), 54321, 54321), 0);
  auto setup = h.run({h.dist() + "/Setup", "setup"});
  EXPECT_EQ(setup.exitStatus, 1) << setup.err;
  EXPECT_NE(setup.err.find("Setup läuft als root"), std::string::npos) << setup.err;
  EXPECT_NE(setup.err.find(h.dist() + "/Setup setup"), std::string::npos) << setup.err;
  std::vector<std::string> after;
  for (const auto& e : fs::recursive_directory_iterator(h.home(""))) after.push_back(e.path().string());
  EXPECT_EQ(after, before);
  EXPECT_EQ(fileText(rootOnly), "secret\n");
  EXPECT_EQ(fileText(rootList), "[Default Applications]\n");
  EXPECT_FALSE(h.assistantRuns());
}

}  // namespace
