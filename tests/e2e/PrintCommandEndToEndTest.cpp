// tolvane-print as real processes on a spool folder that no assistant
// empties: each command ends as soon as its job has its name.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TestHome.h"
#include "platform/linux/support/Spawn.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

// A test home whose store and spool folder lie outside the user's folders
// (TOLVANE_REGISTRY, TolvaneWorkingDir), and the print commands started there.
class Spool : public TestHome {
 public:
  // With the printer "Tolvane" on the port spool/tolvane.ps, unless told not to.
  explicit Spool(bool withPrinter = true) {
    vars = {{"TOLVANE_REGISTRY", dir / "registry.reg"}, {"TolvaneWorkingDir", spool()}};
    fs::create_directories(spool());
    if (withPrinter) {
      EXPECT_TRUE(addPrinter(spool("tolvane.ps")));
    }
  }
  ~Spool() {
    for (pid_t p : printers_) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
  }
  std::string spool(const std::string& name = "") const { return dir / ("spool/" + name); }
  // Starts a print command for a job that holds text; it runs on by itself.
  pid_t startPrint(const std::string& text) {
    std::string job = dir / ("job-" + std::to_string(printers_.size()) + ".ps");
    std::ofstream(job, std::ios::binary) << text;
    return startPrintOf(job);
  }
  // The same for a job that is still being written: a named pipe whose
  // writing end the test holds, with some bytes in it.
  pid_t startUnfinishedPrint(int& writer) {
    std::string fifo = dir / ("unfinished-" + std::to_string(printers_.size()));
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_EQ(::write(writer, "half a job", 10), 10);
    return startPrintOf(fifo);
  }
  pid_t startPrintOf(const std::string& job) {
    auto pid = tolvane::spawnProcess({.argv = {builtProgram("print/tolvane-print"), job, "--timeout", "60"},
                                      .environment = environmentEntries(env()),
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
  // Takes the spool file as the assistant does (a rename) and gives its text.
  std::string take(int n) const {
    if (!eventually([&] { return fs::exists(spool("tolvane.ps")); }, 30)) return "(nothing came)";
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
 private:
  std::vector<pid_t> printers_;
};

}  // namespace

// Print commands hand their jobs over in the order in which they were
// started, not in the order of a race, and none waits for the assistant:
// with the spool file taken and nobody taking it, each ends at once and its
// job waits behind the ones before it.
TEST(PrintCommandEndToEnd, JobsWaitInTheOrderTheyWerePrintedAndNoCommandStays) {
  Spool s;
  s.dir.write("spool/tolvane.ps", "occupied");
  const std::vector<std::string> jobs{"A", "B", "C", "D", "E", "F"};
  // Each is started when the one before has taken its place in line (or
  // after two seconds at most).
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    s.startPrint(jobs[i]);
    eventually([&] { return s.placesTaken() == i + 1; }, 2);
  }
  for (pid_t p : s.printers()) EXPECT_EQ(tolvane::waitForExit(p), 0);
  s.printers().clear();
  std::vector<std::string> waiting;
  for (int n = 1; n <= 6; ++n) waiting.push_back(s.dir.read("spool/tolvane.ps." + std::to_string(n)));
  EXPECT_EQ(waiting, jobs);
  EXPECT_EQ(s.dir.read("spool/tolvane.ps"), "occupied");
}

// A print command ended while it still writes its job leaves nothing of it
// in the spool folder, and the jobs after it, which wait for it, don't wait
// for it any longer.
TEST(PrintCommandEndToEnd, AnEndedWriterLeavesNothingAndHoldsUpNoOne) {
  for (int sig : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
    Spool s;
    s.dir.write("spool/tolvane.ps", "occupied");
    int writer = -1;
    pid_t unfinished = s.startUnfinishedPrint(writer);
    eventually([&] { return s.placesTaken() == 1; }, 2);
    pid_t next = s.startPrint("next job");
    eventually([&] { return s.placesTaken() == 2; }, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(s.spool("tolvane.ps.1"))) << "the next job waits for the one printed before it";
    ::kill(unfinished, sig);
    EXPECT_EQ(tolvane::waitForExit(unfinished), 128 + sig) << "it ends by the signal";
    EXPECT_EQ(tolvane::waitForExit(next), 0) << "signal " << sig;
    s.printers().clear();
    ::close(writer);
    EXPECT_EQ(s.spoolFiles(), (std::vector<std::string>{".tolvane-queue", "tolvane.ps", "tolvane.ps.1"}))
        << "signal " << sig;
    EXPECT_EQ(s.dir.read("spool/tolvane.ps.1"), "next job") << "signal " << sig;
  }
}

TEST(PrintCommandEndToEnd, ATimeoutThatIsNoNumberOfSecondsIsAUsageError) {
  Spool s;
  std::string print = builtProgram("print/tolvane-print");
  s.dir.write("job.ps", "%!PS\r\n");
  for (const char* bad : {"-1", "1e3", "99999999999", "ten"}) {
    auto r = s.run({print, s.dir / "job.ps", "--timeout", bad});
    EXPECT_EQ(r.exitStatus, 2) << bad;
    EXPECT_NE(r.err.find("usage: tolvane-print"), std::string::npos) << r.err;
  }
  auto r = s.run({print, s.dir / "job.ps", "--timeout", "3000000"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(s.dir.read("spool/tolvane.ps"), "%!PS\r\n");
}

TEST(PrintCommandEndToEnd, ASpoolFolderThatIsALinkIsRefused) {
  Spool s;
  fs::create_directories(s.dir / "elsewhere");
  fs::remove(s.spool());
  fs::create_directory_symlink(s.dir / "elsewhere", s.dir / "spool");
  s.dir.write("job.ps", "%!PS\r\n");
  auto r = s.run({builtProgram("print/tolvane-print"), s.dir / "job.ps", "--timeout", "5"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("no spool folder"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_empty(s.dir / "elsewhere"));
}

// Without the printer nothing is written anywhere, and the status says why.
TEST(PrintCommandEndToEnd, NoSuchPrinterIsStatusThreeAndWritesNothing) {
  Spool s(false);
  std::string print = builtProgram("print/tolvane-print");
  s.dir.write("job.ps", "%!PS\r\n");
  auto none = s.run({print, s.dir / "job.ps", "--timeout", "5"});
  EXPECT_EQ(none.exitStatus, 3);
  EXPECT_NE(none.err.find("no printer \"Tolvane\""), std::string::npos) << none.err;
  ASSERT_TRUE(s.addPrinter(s.spool("tolvane.ps"), "Tolvane Kopie"));
  auto other = s.run({print, "--printer", "Tolvane2", s.dir / "job.ps", "--timeout", "5"});
  EXPECT_EQ(other.exitStatus, 3) << "no part of a name: " << other.err;
  s.dir.write("registry.reg", "REGEDIT4\r\nbroken\r\n");
  auto damaged = s.run({print, "--printer", "Tolvane Kopie", s.dir / "job.ps", "--timeout", "5"});
  EXPECT_EQ(damaged.exitStatus, 3);
  EXPECT_NE(damaged.err.find("registry.reg:2: registry store damaged"), std::string::npos) << damaged.err;
  EXPECT_EQ(s.spoolFiles(), std::vector<std::string>{}) << "not even the line of waiting jobs";
  EXPECT_EQ(s.dir.read("registry.reg"), "REGEDIT4\r\nbroken\r\n");
}

// Another printer, named in any case, prints into its own port's folder under
// the port's file name.
TEST(PrintCommandEndToEnd, APrinterNamedPrintsThroughItsOwnPort) {
  Spool s;
  fs::create_directories(s.dir / "büro");
  ASSERT_TRUE(s.addPrinter(s.dir / "büro/Ausgabe.PS", "Büro PDF"));
  std::string print = builtProgram("print/tolvane-print");
  s.dir.write("job.ps", "%!PS büro\r\n");
  auto r = s.run({print, "--printer", "büro pdf", s.dir / "job.ps", "--timeout", "5"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(s.dir.read("büro/Ausgabe.PS"), "%!PS büro\r\n");
  EXPECT_EQ(s.spoolFiles(), std::vector<std::string>{}) << "nothing went to Tolvane's port";
  // The next job waits behind that file, in that folder, not Tolvane's.
  s.dir.write("job2.ps", "%!PS zwei\r\n");
  auto behind = s.run({print, "--printer", "Büro PDF", s.dir / "job2.ps", "--timeout", "1"});
  EXPECT_EQ(behind.exitStatus, 0) << behind.err;
  EXPECT_EQ(s.dir.read("büro/Ausgabe.PS.1"), "%!PS zwei\r\n");
  auto free = s.run({print, s.dir / "job.ps", "--timeout", "1"});
  EXPECT_EQ(free.exitStatus, 0) << free.err;
  EXPECT_EQ(s.dir.read("spool/tolvane.ps"), "%!PS büro\r\n");
}

// A job printed before that is still being written past the timeout:
// status 4, the message says what it waited for, nothing of the job left
// behind.
TEST(PrintCommandEndToEnd, AJobStillWrittenBeforeItPastTheTimeoutIsStatusFour) {
  Spool s;
  int writer = -1;
  s.startUnfinishedPrint(writer);
  eventually([&] { return s.placesTaken() == 1; }, 2);
  s.dir.write("job.ps", "%!PS\r\n");
  auto r = s.run({builtProgram("print/tolvane-print"), s.dir / "job.ps", "--timeout", "1"});
  EXPECT_EQ(r.exitStatus, 4);
  EXPECT_NE(r.err.find("a job printed before this one was still being written"), std::string::npos) << r.err;
  EXPECT_EQ(s.spoolFiles(), (std::vector<std::string>{".tolvane-queue"}));
  ::close(writer);
}

// What can't be written is status 1: a port that is no file, a port whose
// folder is not there, a job file that can't be read.
TEST(PrintCommandEndToEnd, AJobThatCantBeWrittenIsStatusOne) {
  Spool s;
  ASSERT_TRUE(s.addPrinter("LPT1:", "Drucker am Port"));
  ASSERT_TRUE(s.addPrinter(s.dir / "gone/tolvane.ps", "Verschwunden"));
  std::string print = builtProgram("print/tolvane-print");
  s.dir.write("job.ps", "%!PS\r\n");
  auto device = s.run({print, "--printer", "Drucker am Port", s.dir / "job.ps"});
  EXPECT_EQ(device.exitStatus, 1);
  EXPECT_NE(device.err.find("\"LPT1:\", which is no file path"), std::string::npos) << device.err;
  auto gone = s.run({print, "--printer", "Verschwunden", s.dir / "job.ps"});
  EXPECT_EQ(gone.exitStatus, 1);
  EXPECT_FALSE(fs::exists(s.dir / "gone")) << "no folder is made for a port";
  auto unreadable = s.run({print, s.dir / "missing.ps"});
  EXPECT_EQ(unreadable.exitStatus, 1);
  EXPECT_NE(unreadable.err.find("missing.ps: can't be read"), std::string::npos) << unreadable.err;
  EXPECT_EQ(s.spoolFiles(), std::vector<std::string>{});
}
