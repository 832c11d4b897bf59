// TolvaneA, Tolvane and tolvane-print as real processes, unattended, in a
// temporary home, with Debian's Ghostscript.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <thread>

#include "PostScript.h"
#include "PrinterFixture.h"
#include "ProgramRunner.h"
#include "TempDir.h"
#include "platform/linux/Spawn.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

class Desk {
 public:
  Desk() {
    fs::create_directories(install());
    fs::create_directories(dir / "home/Desktop");
    fs::create_directories(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
    fs::create_symlink(builtProgram("converter/Tolvane"), install() + "/Tolvane");
    EXPECT_TRUE(addPrinter(env(), install() + "/tolvane.ps"));
  }
  ~Desk() { stop(); }
  // Whether the registry store holds the desktop folder, which the
  // assistant writes there when it starts.
  bool storeHoldsDesktop() const {
    std::string store = dir / "home/.local/share/tolvane/registry.reg";
    return fs::exists(store) && dir.read("home/.local/share/tolvane/registry.reg").find("\"Desktop\"=") !=
                                    std::string::npos;
  }
  std::string install() const { return dir / "home/.local/share/tolvane/programs/Tolvane"; }
  std::string desktop(const std::string& name = "") const { return dir / ("home/Desktop/" + name); }
  std::map<std::string, std::string> env() const {
    return {{"HOME", dir / "home"},          {"XDG_CONFIG_HOME", dir / "home/.config"},
            {"XDG_DATA_HOME", dir / "home/.local/share"}, {"TOLVANE_UNATTENDED", "1"},
            {"TOLVANE_REGISTRY", ""},        {"TolvaneWorkingDir", ""}, {"TolvaneOutputDir", ""},
            {"XDG_RUNTIME_DIR", dir / "run"}, {"PATH", "/usr/bin:/bin"}, {"os", ""}};
  }
  // The environment with these variables changed (for the assistant).
  std::map<std::string, std::string> envWith(const std::map<std::string, std::string>& changes) const {
    auto e = env();
    for (const auto& [name, value] : changes) e[name] = value;
    return e;
  }
  // Its output goes to assistant.out and assistant.err in the folder, each
  // start's after the last's.
  void startAssistant(const std::map<std::string, std::string>& changes = {}) {
    auto pid = tolvane::spawnProcess({.argv = {builtProgram("assistant/TolvaneA")},
                                      .overrides = overridesFrom(envWith(changes)),
                                      .in = tolvane::Redirect::null(),
                                      .out = tolvane::Redirect::file(dir / "assistant.out"),
                                      .err = tolvane::Redirect::file(dir / "assistant.err")});
    ASSERT_TRUE(pid) << pid.failure().text();
    assistant_ = *pid;
  }
  // Waits until a started assistant is past its start-up (it has seeded the
  // desktop folder into its registry store).
  bool assistantReady(int seconds) const {
    for (int i = 0; i < seconds * 10; ++i) {
      if (storeHoldsDesktop()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Whether the assistant ended within the time given.
  bool assistantEnds(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
      int status;
      if (::waitpid(assistant_, &status, WNOHANG) == assistant_) {
        assistant_ = -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void stop() {
    if (assistant_ > 0) {
      ::kill(assistant_, SIGTERM);
      ::waitpid(assistant_, nullptr, 0);
      assistant_ = -1;
    }
  }
  ProgramResult print(const std::string& file) const {
    return runProgram({builtProgram("assistant/tolvane-print"), file, "--timeout", "60"}, env());
  }
  // Waits until the named PDFs lie on the desktop and no converter is busy
  // with them (their PostScript files are gone).
  bool pdfsAppear(const std::vector<std::string>& stems, int seconds) const {
    for (int i = 0; i < seconds * 10; ++i) {
      bool all = true;
      for (const auto& s : stems) all = all && fs::exists(desktop(s + ".pdf")) && !fs::exists(desktop(s + ".ps"));
      if (all) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  TempDir dir;

 private:
  pid_t assistant_ = -1;
};

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(AssistantEndToEnd, APrintedJobBecomesAPdfOnTheDesktop) {
  Desk d;
  d.startAssistant();
  d.dir.write("job.ps", postScript({"one", "two", "three"}, "Quartalsbericht.doc"));
  auto r = d.print(d.dir / "job.ps");
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  ASSERT_TRUE(d.pdfsAppear({"Quartalsbericht"}, 60)) << d.dir.read("assistant.err");
  EXPECT_EQ(pdfPages(d.desktop("Quartalsbericht.pdf")), 3);
}

TEST(AssistantEndToEnd, FiveJobsPrintedInABurstBecomeFivePdfs) {
  Desk d;
  d.startAssistant();
  std::vector<std::thread> printers;
  std::vector<int> codes(5, -1);
  for (int i = 0; i < 5; ++i) {
    d.dir.write("job" + std::to_string(i) + ".ps", postScript(std::vector<std::string>(i + 1, "page"), "Same.doc"));
    printers.emplace_back([&, i] { codes[i] = d.print(d.dir / ("job" + std::to_string(i) + ".ps")).exitStatus; });
  }
  for (auto& t : printers) t.join();
  EXPECT_EQ(codes, std::vector<int>(5, 0));
  ASSERT_TRUE(d.pdfsAppear({"Same", "Same (2)", "Same (3)", "Same (4)", "Same (5)"}, 90)) << d.dir.read("assistant.err");
  std::vector<int> counts;
  for (const char* s : {"Same", "Same (2)", "Same (3)", "Same (4)", "Same (5)"})
    counts.push_back(pdfPages(d.desktop(std::string(s) + ".pdf")));
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5})) << "every job once, none lost";
}

TEST(AssistantEndToEnd, TheStopSentinelEndsTheAssistant) {
  Desk d;
  d.startAssistant();
  std::string print = builtProgram("assistant/tolvane-print");
  EXPECT_EQ(runProgram({print, "--stop", "job.ps"}, d.env()).exitStatus, 2) << "the sentinel or a job, not both";
  ASSERT_EQ(runProgram({print, "--stop", "--timeout", "60"}, d.env()).exitStatus, 0);
  EXPECT_TRUE(d.assistantEnds(20));
  EXPECT_TRUE(fs::exists(d.install() + "/Step1.ps"));
  // The next start deletes it and runs.
  d.startAssistant();
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = !fs::exists(d.install() + "/Step1.ps");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(gone);
  EXPECT_FALSE(d.assistantEnds(0));
}

TEST(AssistantEndToEnd, ASecondAssistantEndsAtOnce) {
  Desk d;
  d.startAssistant();
  ASSERT_TRUE(d.assistantReady(20));
  auto r = runProgram({builtProgram("assistant/TolvaneA")}, d.env(), 20);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err.find("message box"), std::string::npos);
}

// Another local user who owns the runtime folders could hold the lock and
// keep the assistant from ever running: it refuses them and says so.
TEST(AssistantEndToEnd, WithoutAPrivateRuntimeFolderItSaysSoAndFails) {
  if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
  Desk d;
  uid_t nobody = ::getpwnam("nobody")->pw_uid;
  std::string fallback = d.dir / ("tmp/runtime-" + std::string(::getpwuid(::geteuid())->pw_name));
  fs::create_directories(fallback);
  ASSERT_EQ(::chown((d.dir / "run").c_str(), nobody, -1), 0);
  ASSERT_EQ(::chown(fallback.c_str(), nobody, -1), 0);
  auto env = d.env();
  env["TMPDIR"] = d.dir / "tmp";
  auto r = runProgram({builtProgram("assistant/TolvaneA")}, env, 20);
  EXPECT_EQ(r.exitStatus, 1);
  // Qt's own start-up may warn about the folders too; the assistant says it once.
  auto box = r.err.find("message box: title \"Tolvane Assistent\" text \"Kein sicherer Laufzeitordner");
  ASSERT_NE(box, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("message box:", box + 1), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("icon error answer OK\n", box), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(fallback), std::string::npos) << "it names the folder: " << r.err;
  EXPECT_FALSE(d.storeHoldsDesktop()) << "it ended before anything else";
}

// A title longer than a file name can hold, printed twice: both jobs get
// names that their PDFs' names fit beside, the second with its number.
TEST(AssistantEndToEnd, ALongTitlePrintedTwiceBecomesTwoPdfs) {
  Desk d;
  d.startAssistant();
  std::string title;
  for (int i = 0; i < 150; ++i) title += "Ü";  // 300 bytes
  d.dir.write("one.ps", postScript({"one"}, title + ".doc"));
  d.dir.write("two.ps", postScript({"one", "two"}, title + ".doc"));
  ASSERT_EQ(d.print(d.dir / "one.ps").exitStatus, 0);
  ASSERT_EQ(d.print(d.dir / "two.ps").exitStatus, 0);
  std::string first = title.substr(0, 218), second = title.substr(0, 214) + " (2)";
  ASSERT_TRUE(d.pdfsAppear({first, second}, 90)) << d.dir.read("assistant.err");
  EXPECT_EQ(pdfPages(d.desktop(first + ".pdf")) + pdfPages(d.desktop(second + ".pdf")), 3) << "each job once";
  EXPECT_FALSE(fs::exists(d.install() + "/Step1.ps"));
}

// A title in Windows-1252 bytes, as Windows drivers write it, becomes a PDF
// under its name in UTF-8, and no other file appears.
TEST(AssistantEndToEnd, ALatin1TitleBecomesAPdfUnderItsUtf8Name) {
  Desk d;
  d.startAssistant();
  d.dir.write("job.ps", postScript({"eins", "zwei"}, "Pr\xE4sentation M\xFCller.ppt"));
  ASSERT_EQ(d.print(d.dir / "job.ps").exitStatus, 0);
  ASSERT_TRUE(d.pdfsAppear({"Präsentation Müller"}, 60)) << d.dir.read("assistant.err");
  EXPECT_EQ(pdfPages(d.desktop("Präsentation Müller.pdf")), 2);
  std::vector<std::string> onDesktop;
  for (const auto& e : fs::directory_iterator(d.desktop())) onDesktop.push_back(e.path().filename().string());
  EXPECT_EQ(onDesktop, std::vector<std::string>{"Präsentation Müller.pdf"});
}

// Jobs that can't reach the output folder are set aside and told once; they
// hold up no later job, and once the folder is there the next job is a PDF.
TEST(AssistantEndToEnd, AJobThatCantMoveHoldsUpNoOther) {
  Desk d;
  // Every name "Erster" could take on the desktop is taken.
  d.dir.write("home/Desktop/Erster.ps", "old");
  for (int n = 2; n < 10000; ++n) d.dir.write("home/Desktop/Erster (" + std::to_string(n) + ").ps", "old");
  d.startAssistant();
  for (const char* title : {"Erster", "Zweiter"}) {
    d.dir.write("job.ps", postScript({"page"}, title));
    ASSERT_EQ(d.print(d.dir / "job.ps").exitStatus, 0) << title;
  }
  std::string aside = d.install() + "/Zurückgelegt - Erster.ps";
  EXPECT_TRUE(eventually([&] { return fs::exists(d.desktop("Zweiter.pdf")) && fs::exists(aside); }, 60))
      << d.dir.read("assistant.err");
  std::string err = d.dir.read("assistant.err");
  EXPECT_EQ(count(err, "message box:"), 1) << err;
}

// Jobs printed while no assistant runs (before the user logs in, or while
// it is stopped) wait in the spool folder; each print command ends at once.
// A stop request left meanwhile stops nobody: the next assistant converts
// every job.
TEST(AssistantEndToEnd, JobsPrintedWhileNoAssistantRunsBecomePdfsWhenItStarts) {
  Desk d;
  const std::vector<std::string> titles{"Erster", "Zweiter", "Dritter", "Vierter", "Fünfter"};
  for (std::size_t i = 0; i < titles.size(); ++i) {
    d.dir.write("job.ps", postScript(std::vector<std::string>(i + 1, "page"), titles[i] + ".doc"));
    auto r = runProgram({builtProgram("assistant/tolvane-print"), d.dir / "job.ps"}, d.env(), 20);
    ASSERT_EQ(r.exitStatus, 0) << titles[i] << ": " << r.err;
  }
  ASSERT_EQ(runProgram({builtProgram("assistant/tolvane-print"), "--stop"}, d.env(), 20).exitStatus, 0);
  // It was written a while before the assistant starts.
  const std::string stop = d.install() + "/tolvane.ps.5";
  ASSERT_TRUE(fs::exists(stop));
  fs::last_write_time(stop, fs::last_write_time(stop) - std::chrono::minutes(1));
  d.startAssistant();
  ASSERT_TRUE(d.pdfsAppear(titles, 90)) << d.dir.read("assistant.err");
  for (std::size_t i = 0; i < titles.size(); ++i)
    EXPECT_EQ(pdfPages(d.desktop(titles[i] + ".pdf")), static_cast<int>(i + 1)) << titles[i];
  EXPECT_FALSE(d.assistantEnds(0)) << "the old stop request did not end it";
  EXPECT_NE(d.dir.read("assistant.err").find("from before this start was discarded"), std::string::npos);
}

// PostScript without a title line (as groff and cairo write it) becomes a
// PDF; data that is not PostScript is kept on the desktop, never deleted.
TEST(AssistantEndToEnd, UntitledPostScriptIsConvertedAndOtherDataIsKept) {
  Desk d;
  d.startAssistant();
  std::string untitled = postScript({"eins", "zwei"});
  untitled.erase(untitled.find("%%Title: Test\n"), 14);
  d.dir.write("groff.ps", untitled);
  d.dir.write("text.txt", "plain text, not PostScript\n");
  ASSERT_EQ(d.print(d.dir / "groff.ps").exitStatus, 0);
  ASSERT_TRUE(d.pdfsAppear({"NewPDF"}, 60)) << d.dir.read("assistant.err");
  EXPECT_EQ(pdfPages(d.desktop("NewPDF.pdf")), 2);
  ASSERT_EQ(d.print(d.dir / "text.txt").exitStatus, 0);
  EXPECT_TRUE(eventually([&] { return fs::exists(d.desktop("Druckauftrag.prn")); }, 30))
      << d.dir.read("assistant.err");
  EXPECT_EQ(d.dir.read("home/Desktop/Druckauftrag.prn"), "plain text, not PostScript\n");
}
