#include "TestHome.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "platform/linux/support/Spawn.h"

namespace fs = std::filesystem;

namespace tolvane::test {

std::string programTraceFile;

std::map<std::string, std::string> programEnvironment(const HomeFolders& f) {
  return {
      // The user's folders, all inside the test's home: the settings, the
      // registry store and the installation, the probe cache, the lock.
      {"HOME", f.home},
      {"XDG_CONFIG_HOME", f.home + "/.config"},
      {"XDG_DATA_HOME", f.home + "/.local/share"},
      {"XDG_CACHE_HOME", f.home + "/.cache"},
      {"XDG_RUNTIME_DIR", f.runtime},
      {"TMPDIR", f.temp},
      // Debian's Ghostscript and tools; a UTF-8 locale, as Qt wants one.
      {"PATH", "/usr/bin:/bin"},
      {"LANG", "C.UTF-8"},
      {"LC_ALL", ""},
      // No display: the windows render offscreen, and every message box is
      // answered as unattended runs answer it ("yes" answers Yes).
      {"QT_QPA_PLATFORM", "offscreen"},
      {"DISPLAY", ""},
      {"WAYLAND_DISPLAY", ""},
      {"TOLVANE_UNATTENDED", "1"},
      // The program's own settings: the store under XDG_DATA_HOME, the
      // embedded spooler, the default bounds.
      {"TOLVANE_REGISTRY", ""},
      {"TOLVANE_SPOOLER", ""},
      {"TOLVANE_CONVERTERS", ""},
      {"TOLVANE_GS_TIMEOUT", ""},
      {"TOLVANE_TRACE", programTraceFile},
      // The Windows variables the programs know (matched in any case): their
      // Linux defaults.
      {"TolvaneWorkingDir", ""},
      {"TolvaneOutputDir", ""},
      {"os", ""},
      {"windir", ""},
      {"programfiles", ""},
      {"userprofile", ""},
      // No cupsd unless a suite starts its own: a socket nobody listens on,
      // so that Setup, which looks for the machine's queue, finds none of
      // the developer's. The backend's job variables come from cupsd alone.
      {"CUPS_SERVER", f.runtime + "/no-cupsd.sock"},
      {"CUPS_USER", ""},
      {"PRINTER", ""},
      {"DEVICE_URI", ""},
      // Who the user is; the programs ask the system, a throw-away user's
      // commands name them.
      {"USER", ""},
      {"LOGNAME", ""},
  };
}

HomeFolders makeTestHome(const std::string& root) {
  HomeFolders f{root + "/home", root + "/run", root + "/tmp"};
  fs::create_directories(f.home + "/Desktop");
  fs::create_directories(f.runtime);
  fs::permissions(f.runtime, fs::perms::owner_all);
  fs::create_directories(f.temp);
  return f;
}

TestHome::TestHome() : folders_(makeTestHome(dir.path())) {}

TestHome::~TestHome() { stopAssistant(); }

std::map<std::string, std::string> TestHome::env(const std::map<std::string, std::string>& changes) const {
  auto e = programEnvironment(folders_);
  for (const auto& [k, v] : vars) e[k] = v;
  for (const auto& [k, v] : changes) e[k] = v;
  return e;
}

ProgramResult TestHome::run(const std::vector<std::string>& argv, int timeoutSeconds,
                            const std::map<std::string, std::string>& changes) const {
  return runInEnvironment(argv, env(changes), timeoutSeconds);
}

void TestHome::installForAssistant() {
  fs::create_directories(install());
  fs::create_symlink(builtProgram("converter/Tolvane"), install("Tolvane"));
  EXPECT_TRUE(addPrinter(install("tolvane.ps")));
}

::testing::AssertionResult TestHome::addPrinter(const std::string& port, const std::string& printerName) const {
  return tolvane::test::addPrinter(env(), port, printerName);
}

void TestHome::startAssistant(const std::map<std::string, std::string>& changes) {
  auto pid = spawnProcess({.argv = {builtProgram("assistant/TolvaneA")},
                           .environment = environmentEntries(env(changes)),
                           .in = Redirect::null(),
                           .out = Redirect::file(dir / "assistant.out"),
                           .err = Redirect::file(dir / "assistant.err")});
  ASSERT_TRUE(pid) << pid.failure().text();
  assistant_ = *pid;
}

bool TestHome::assistantEnds(int seconds) {
  if (assistant_ <= 0) return false;
  bool ended = eventually([&] { return ::waitpid(assistant_, nullptr, WNOHANG) == assistant_; }, seconds);
  if (ended) assistant_ = -1;
  return ended;
}

void TestHome::stopAssistant() {
  if (assistant_ <= 0) return;
  ::kill(assistant_, SIGTERM);
  waitForExit(assistant_);
  assistant_ = -1;
}

ProgramResult TestHome::print(const std::string& file) const {
  return run({builtProgram("print/tolvane-print"), file, "--timeout", "60"});
}

int TestHome::timesSaid(const std::string& part) const {
  std::string err = assistantErr();
  int n = 0;
  for (auto at = err.find(part); at != std::string::npos; at = err.find(part, at + 1)) ++n;
  return n;
}

bool TestHome::storeHoldsDesktop() const {
  return fs::exists(store()) && dir.read("home/.local/share/tolvane/registry.reg").find("\"Desktop\"=") !=
                                    std::string::npos;
}

bool TestHome::pdfsAppear(const std::vector<std::string>& stems, int seconds) const {
  return eventually([&] {
    bool all = true;
    for (const auto& s : stems) all = all && fs::exists(desktop(s + ".pdf")) && !fs::exists(desktop(s + ".ps"));
    return all;
  }, seconds);
}

}  // namespace tolvane::test
