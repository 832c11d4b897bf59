// tolvane-print as real processes on a spool folder, with the test as the
// assistant that takes the spool file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ProgramRunner.h"
#include "TempDir.h"
#include "platform/linux/Spawn.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

class Spool {
 public:
  Spool() { fs::create_directories(spool()); }
  ~Spool() {
    for (pid_t p : printers_) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
  }
  std::string spool(const std::string& name = "") const { return dir / ("spool/" + name); }
  std::map<std::string, std::string> env() const {
    return {{"HOME", dir / "home"}, {"XDG_CONFIG_HOME", dir / "home/.config"},
            {"XDG_DATA_HOME", dir / "home/.local/share"}, {"TOLVANE_REGISTRY", dir / "registry.reg"},
            {"TolvaneWorkingDir", spool()}, {"TOLVANE_UNATTENDED", "1"}};
  }
  // Starts a print command for a job that holds text; it runs on by itself.
  pid_t startPrint(const std::string& text) {
    std::string job = dir / ("job-" + std::to_string(printers_.size()) + ".ps");
    std::ofstream(job, std::ios::binary) << text;
    auto pid = tolvane::spawnProcess({.argv = {builtProgram("assistant/tolvane-print"), job, "--timeout", "60"},
                                      .overrides = overridesFrom(env()),
                                      .in = tolvane::Redirect::null(),
                                      .out = tolvane::Redirect::null(),
                                      .err = tolvane::Redirect::file(dir / "print.err")});
    EXPECT_TRUE(pid) << pid.failure().text();
    printers_.push_back(pid ? *pid : -1);
    return printers_.back();
  }
  // How many print commands have taken their place in line: the counter at
  // the start of the queue file.
  std::uint64_t placesTaken() const {
    std::ifstream in(spool(".tolvane-queue"), std::ios::binary);
    unsigned char b[8] = {};
    in.read(reinterpret_cast<char*>(b), 8);
    std::uint64_t n = 0;
    for (int i = 7; i >= 0; --i) n = n << 8 | b[i];
    return n;
  }
  bool waitFor(const std::function<bool()>& done, int seconds = 30) const {
    for (int i = 0; i < seconds * 50; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Takes the spool file as the assistant does (a rename) and gives its text.
  std::string take(int n) const {
    if (!waitFor([&] { return fs::exists(spool("tolvane.ps")); })) return "(nothing came)";
    fs::rename(spool("tolvane.ps"), spool("taken-" + std::to_string(n)));
    return dir.read("spool/taken-" + std::to_string(n));
  }
  std::vector<std::string> spoolFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(spool())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<pid_t>& printers() { return printers_; }
  TempDir dir;

 private:
  std::vector<pid_t> printers_;
};

}  // namespace

// Print commands that wait for the spool file hand their jobs over in the
// order in which they were started, not in the order of a race.
TEST(PrintCommandEndToEnd, JobsArriveInTheOrderTheyWerePrinted) {
  Spool s;
  s.dir.write("spool/tolvane.ps", "occupied");
  const std::vector<std::string> jobs{"A", "B", "C", "D", "E", "F"};
  // Each is started when the one before has taken its place in line (or
  // after two seconds at most, far more than 150 ms apart).
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    s.startPrint(jobs[i]);
    s.waitFor([&] { return s.placesTaken() == i + 1; }, 2);
  }
  std::vector<std::string> arrived;
  for (std::size_t i = 0; i <= jobs.size(); ++i) {
    arrived.push_back(s.take(static_cast<int>(i)));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the assistant's pace
  }
  EXPECT_EQ(arrived, (std::vector<std::string>{"occupied", "A", "B", "C", "D", "E", "F"}));
  for (pid_t p : s.printers()) EXPECT_EQ(tolvane::waitForExit(p), 0);
  s.printers().clear();
}

// A print command ended while it waits leaves nothing of its job in the
// spool folder, and the jobs after it don't wait for it.
TEST(PrintCommandEndToEnd, AnEndedWaiterLeavesNothingAndHoldsUpNoOne) {
  for (int sig : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
    Spool s;
    s.dir.write("spool/tolvane.ps", "occupied");
    pid_t waiter = s.startPrint("interrupted job");
    s.startPrint("next job");
    s.waitFor([&] { return s.placesTaken() == 2; }, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // both have written their jobs and wait
    ::kill(waiter, sig);
    EXPECT_EQ(tolvane::waitForExit(waiter), 128 + sig) << "it ends by the signal";
    s.printers().erase(s.printers().begin());
    EXPECT_EQ(s.spoolFiles(), (std::vector<std::string>{".tolvane-queue", "tolvane.ps"})) << "signal " << sig;
    EXPECT_EQ(s.take(0), "occupied");
    EXPECT_EQ(s.take(1), "next job") << "signal " << sig;
    EXPECT_EQ(tolvane::waitForExit(s.printers().back()), 0);
    s.printers().clear();
  }
}

TEST(PrintCommandEndToEnd, ATimeoutThatIsNoNumberOfSecondsIsAUsageError) {
  Spool s;
  std::string print = builtProgram("assistant/tolvane-print");
  s.dir.write("job.ps", "%!PS\r\n");
  for (const char* bad : {"-1", "1e3", "99999999999", "ten"}) {
    auto r = runProgram({print, s.dir / "job.ps", "--timeout", bad}, s.env());
    EXPECT_EQ(r.exitStatus, 2) << bad;
    EXPECT_NE(r.err.find("usage: tolvane-print"), std::string::npos) << r.err;
  }
  auto r = runProgram({print, s.dir / "job.ps", "--timeout", "3000000"}, s.env());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(s.dir.read("spool/tolvane.ps"), "%!PS\r\n");
}

TEST(PrintCommandEndToEnd, ASpoolFolderThatIsALinkIsRefused) {
  Spool s;
  fs::create_directories(s.dir / "elsewhere");
  fs::remove(s.spool());
  fs::create_directory_symlink(s.dir / "elsewhere", s.dir / "spool");
  s.dir.write("job.ps", "%!PS\r\n");
  auto r = runProgram({builtProgram("assistant/tolvane-print"), s.dir / "job.ps", "--timeout", "5"}, s.env());
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("no spool folder"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_empty(s.dir / "elsewhere"));
}
