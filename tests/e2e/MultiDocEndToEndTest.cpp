// Multi-document mode end to end: TolvaneA, Tolvane and tolvane-print as
// real processes, unattended, with Debian's Ghostscript, the mode switched
// through the assistant's control channel ("TolvaneA multidoc on|off").
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "PostScript.h"
#include "PrinterFixture.h"
#include "ProgramRunner.h"
#include "TempDir.h"
#include "platform/linux/Spawn.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

bool waitFor(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

class Desk {
 public:
  Desk() {
    fs::create_directories(spool());
    fs::create_directories(dir / "home/Desktop");
    fs::create_directories(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
    fs::create_symlink(builtProgram("converter/Tolvane"), spool("Tolvane"));
    EXPECT_TRUE(addPrinter(env(), spool("tolvane.ps")));
  }
  ~Desk() {
    if (assistant_ > 0) {
      ::kill(assistant_, SIGTERM);
      ::waitpid(assistant_, nullptr, 0);
    }
  }
  std::string spool(const std::string& name = "") const {
    return dir / ("home/.local/share/tolvane/programs/Tolvane/" + name);
  }
  std::string desktop(const std::string& name = "") const { return dir / ("home/Desktop/" + name); }
  std::map<std::string, std::string> env() const {
    return {{"HOME", dir / "home"},          {"XDG_CONFIG_HOME", dir / "home/.config"},
            {"XDG_DATA_HOME", dir / "home/.local/share"}, {"TOLVANE_UNATTENDED", "1"},
            {"TOLVANE_REGISTRY", ""},        {"TolvaneWorkingDir", ""}, {"TolvaneOutputDir", ""},
            {"XDG_RUNTIME_DIR", dir / "run"}, {"PATH", "/usr/bin:/bin"}, {"os", ""}};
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
  ProgramResult control(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{builtProgram("assistant/TolvaneA")};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, env(), 60);
  }
  // Switches the mode through the control channel, waiting for an assistant
  // that is still starting, or still busy with its last collection.
  void multiDoc(const std::string& state) const {
    ProgramResult r;
    ASSERT_TRUE(waitFor([&] { return (r = control({"multidoc", state})).exitStatus != 1; }, 60)) << r.err;
    ASSERT_EQ(r.exitStatus, 0) << r.err;
  }
  // Prints a job and waits until the assistant has collected it as n.ps.
  void printCollected(const std::string& job, int n) const {
    dir.write("job.ps", job);
    auto r = runProgram({builtProgram("assistant/tolvane-print"), dir / "job.ps", "--timeout", "60"}, env());
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    ASSERT_TRUE(waitFor([&] { return fs::exists(spool(std::to_string(n) + ".ps")); }, 30)) << err();
  }
  // Waits until the collection's PDF lies on the desktop and the assistant
  // has deleted the collected jobs.
  bool collectionDone(const std::string& pdf, int jobs) const {
    return waitFor([&] {
      bool gone = true;
      for (int n = 1; n <= jobs; ++n) gone = gone && !fs::exists(spool(std::to_string(n) + ".ps"));
      return gone && fs::exists(desktop(pdf));
    }, 120);
  }
  std::string err() const { return dir.read("assistant.err"); }
  TempDir dir;

 private:
  pid_t assistant_ = -1;
};

std::string pagesOf(int job, int count) {
  return postScript(std::vector<std::string>(static_cast<std::size_t>(count), "Job " + std::to_string(job)),
                    "Teil " + std::to_string(job));
}

}  // namespace

TEST(MultiDocEndToEnd, JobsBecomeOnePdfInPrintOrderAndASecondCollectionItsOwn) {
  Desk d;
  d.startAssistant();
  d.multiDoc("on");
  for (int job = 1; job <= 3; ++job) d.printCollected(pagesOf(job, job), job);
  d.multiDoc("off");
  ASSERT_TRUE(d.collectionDone("MultiDoc.pdf", 3)) << d.err();
  EXPECT_EQ(pdfPages(d.desktop("MultiDoc.pdf")), 6);
  std::string text = toolOutput({"pdftotext", d.desktop("MultiDoc.pdf"), "-"});
  EXPECT_LT(text.find("Job 1"), text.find("Job 2"));
  EXPECT_LT(text.find("Job 2"), text.find("Job 3"));
  EXPECT_FALSE(fs::exists(d.desktop("MultiDoc.ps")));
  std::string first = d.dir.read("home/Desktop/MultiDoc.pdf");

  d.multiDoc("on");
  d.printCollected(pagesOf(4, 1), 1);
  d.multiDoc("off");
  ASSERT_TRUE(d.collectionDone("MultiDoc (2).pdf", 1)) << d.err();
  EXPECT_EQ(pdfPages(d.desktop("MultiDoc (2).pdf")), 1);
  EXPECT_EQ(d.dir.read("home/Desktop/MultiDoc.pdf"), first) << "the first collection's PDF stays as it was";
  EXPECT_EQ(d.err().find("message box"), std::string::npos) << d.err();
}

TEST(MultiDocEndToEnd, ALinkAtTheNameAndTheUsersOwnFileAreLeftAlone) {
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "a planted link at MultiDoc.ps" : "the user's own multidoc.ps");
    Desk d;
    d.dir.write("victim.txt", "keep");
    if (link) fs::create_symlink(d.dir / "victim.txt", d.desktop("MultiDoc.ps"));
    else d.dir.write("home/Desktop/multidoc.ps", "mine");
    d.startAssistant();
    d.multiDoc("on");
    d.printCollected(pagesOf(1, 2), 1);
    d.multiDoc("off");
    ASSERT_TRUE(d.collectionDone("MultiDoc (2).pdf", 1)) << d.err();
    EXPECT_EQ(pdfPages(d.desktop("MultiDoc (2).pdf")), 2);
    EXPECT_EQ(d.dir.read("victim.txt"), "keep");
    if (link) EXPECT_TRUE(fs::is_symlink(d.desktop("MultiDoc.ps")));
    else EXPECT_EQ(d.dir.read("home/Desktop/multidoc.ps"), "mine");
  }
}

TEST(MultiDocEndToEnd, AJobGhostscriptRejectsGoesToTheUserAndTheNextCollectionWorks) {
  Desk d;
  d.startAssistant();
  d.multiDoc("on");
  d.printCollected(pagesOf(1, 1), 1);
  std::string bad = "%!PS-Adobe-3.0\n%%Title: Kaputt\nno_such_operator\nshowpage\n";
  d.printCollected(bad, 2);
  d.multiDoc("off");
  std::string folder = d.desktop("MultiDoc Aufträge/");
  ASSERT_TRUE(waitFor([&] { return fs::exists(folder + "2.ps"); }, 120)) << d.err();
  EXPECT_EQ(d.dir.read("home/Desktop/MultiDoc Aufträge/2.ps"), bad);
  EXPECT_EQ(d.dir.read("home/Desktop/MultiDoc Aufträge/1.ps"), pagesOf(1, 1));
  ASSERT_TRUE(waitFor([&] { return d.err().find("MultiDoc Aufträge") != std::string::npos; }, 10)) << d.err();
  EXPECT_FALSE(fs::exists(d.desktop("MultiDoc.pdf")));
  EXPECT_FALSE(fs::exists(d.desktop("MultiDoc.ps")));

  d.multiDoc("on");
  d.printCollected(pagesOf(3, 3), 1);
  d.multiDoc("off");
  ASSERT_TRUE(d.collectionDone("MultiDoc.pdf", 1)) << d.err();
  EXPECT_EQ(pdfPages(d.desktop("MultiDoc.pdf")), 3);
}

TEST(MultiDocEndToEnd, TheControlChannelSaysWhatWentWrong) {
  Desk d;
  auto none = d.control({"multidoc", "on"});
  EXPECT_EQ(none.exitStatus, 1);
  EXPECT_NE(none.err.find("no assistant runs"), std::string::npos) << none.err;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"multidoc", "sideways"}, {"--help"}}) {
    auto r = d.control(args);
    EXPECT_EQ(r.exitStatus, 2) << args[0];
    EXPECT_NE(r.err.find("usage: TolvaneA [multidoc on|off]"), std::string::npos) << r.err;
  }
  // Collected jobs left by an earlier run go to the user at the next start.
  d.dir.write("home/.local/share/tolvane/programs/Tolvane/1.ps", pagesOf(1, 1));
  d.dir.write("home/.local/share/tolvane/programs/Tolvane/2.ps", pagesOf(2, 1));
  d.startAssistant();
  ASSERT_TRUE(waitFor([&] { return fs::exists(d.desktop("MultiDoc Aufträge/2.ps")); }, 30)) << d.err();
  EXPECT_EQ(d.dir.read("home/Desktop/MultiDoc Aufträge/1.ps"), pagesOf(1, 1));
  d.multiDoc("on");
  auto again = d.control({"multidoc", "on"});
  EXPECT_EQ(again.exitStatus, 0) << again.err;
}
