// What used to stop all printing in silence, with the real TolvaneA,
// Tolvane, tolvane-print and Ghostscript, unattended, in a temporary home.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <thread>

#include "PostScript.h"
#include "PrinterFixture.h"
#include "ProgramRunner.h"
#include "TempDir.h"
#include "platform/linux/Spawn.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

class Home {
 public:
  Home() {
    fs::create_directories(install());
    fs::create_directories(dir / "home/Desktop");
    fs::create_directories(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
    fs::create_symlink(builtProgram("converter/Tolvane"), install() + "/Tolvane");
    EXPECT_TRUE(addPrinter(env(), install("tolvane.ps")));
  }
  ~Home() {
    if (assistant_ > 0) {
      ::kill(assistant_, SIGTERM);
      tolvane::waitForExit(assistant_);
    }
  }
  std::string install(const std::string& name = "") const {
    return dir / ("home/.local/share/tolvane/programs/Tolvane/" + name);
  }
  std::map<std::string, std::string> env() const {
    std::map<std::string, std::string> e{{"HOME", dir / "home"}, {"XDG_CONFIG_HOME", dir / "home/.config"},
                                         {"XDG_DATA_HOME", dir / "home/.local/share"}, {"TOLVANE_UNATTENDED", "1"},
                                         {"TOLVANE_REGISTRY", ""}, {"TolvaneWorkingDir", ""},
                                         {"TolvaneOutputDir", ""}, {"XDG_RUNTIME_DIR", dir / "run"},
                                         {"PATH", "/usr/bin:/bin"}, {"os", ""}};
    for (const auto& [k, v] : extra) e[k] = v;
    return e;
  }
  void startAssistant() {
    auto pid = tolvane::spawnProcess({.argv = {builtProgram("assistant/TolvaneA")},
                                      .overrides = overridesFrom(env()),
                                      .in = tolvane::Redirect::null(),
                                      .out = tolvane::Redirect::file(dir / "assistant.out"),
                                      .err = tolvane::Redirect::file(dir / "assistant.err")});
    ASSERT_TRUE(pid) << pid.failure().text();
    assistant_ = *pid;
  }
  ProgramResult print(const std::string& title) const {
    dir.write("job.ps", postScript({"page"}, title));
    return runProgram({builtProgram("assistant/tolvane-print"), dir / "job.ps", "--timeout", "60"}, env());
  }
  bool waitFor(const std::function<bool()>& done, int seconds) const {
    for (int i = 0; i < seconds * 10; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  int linesSaying(const std::string& part) const {
    std::string err = dir.read("assistant.err");
    int n = 0;
    for (auto at = err.find(part); at != std::string::npos; at = err.find(part, at + 1)) ++n;
    return n;
  }
  std::map<std::string, std::string> extra;
  TempDir dir;

 private:
  pid_t assistant_ = -1;
};

}  // namespace

// The job is copied into an output folder on another file system and its
// PDF made there.
TEST(StallEndToEnd, AnOutputFolderOnAnotherFileSystemGetsItsJobs) {
  Home h;
  QTemporaryDir out("/dev/shm/tolvane-out-XXXXXX");
  struct stat a, b;
  if (!out.isValid() || ::stat(h.dir.path().c_str(), &a) != 0 ||
      ::stat(out.path().toStdString().c_str(), &b) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system";
  const std::string folder = out.path().toStdString();
  h.extra["TolvaneOutputDir"] = folder;
  h.startAssistant();
  auto r = h.print("Fernbrief.doc");
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(h.waitFor([&] { return fs::exists(folder + "/Fernbrief.pdf") && !fs::exists(folder + "/Fernbrief.ps"); },
                        60))
      << h.dir.read("assistant.err");
  EXPECT_FALSE(fs::exists(h.install("Step1.ps")));
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().rfind(".tolvane", 0), std::string::npos) << "no temporary file stays";
}

// A damaged registry store stops every job. The assistant says so once, as
// one message and one line on standard error, not at every poll. (The job
// is printed while the store still names the printer.)
TEST(StallEndToEnd, ADamagedRegistryStoreIsToldOnce) {
  Home h;
  auto r = h.print("Brief.doc");
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  h.dir.write("home/.local/share/tolvane/registry.reg", "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software]\r\nbroken\r\n");
  h.startAssistant();
  const std::string notice = "message box: title \"Tolvane Assistent\" text \"Ein Druckauftrag wartet";
  ASSERT_TRUE(h.waitFor([&] { return h.linesSaying(notice) > 0; }, 30)) << h.dir.read("assistant.err");
  std::this_thread::sleep_for(std::chrono::seconds(7));  // two more polls
  EXPECT_EQ(h.linesSaying(notice), 1) << h.dir.read("assistant.err");
  EXPECT_EQ(h.linesSaying("does not move on: the desktop folder can't be read from the registry store"), 1);
  EXPECT_EQ(h.linesSaying("registry.reg:3: registry store damaged"), 1) << h.dir.read("assistant.err");
  EXPECT_TRUE(fs::exists(h.install("Step1.ps"))) << "the job waits, it is not lost";
}
