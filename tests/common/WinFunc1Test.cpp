/*
 * Checks WinFunc1 against fakes for processes, clock, environment and registry. Opening a target
 * starts xdg-open detached and then runs the events due on the virtual clock. A restart maps two
 * flags to a systemctl command and is not carried out when the unattended flag is set. The program
 * folder comes from the environment first, then from the path in the registry's html open command,
 * then from the data folder.
 */
#include <gtest/gtest.h>

#include "common/WinFunc1.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeProcesses.h"
#include "platform/fake/MemoryRegistry.h"
#include "platform/fake/VirtualClock.h"

using namespace tolvane;

namespace {
// win is declared last because it is built from the members above it. Its last argument, false,
// leaves it attended.
struct Fixture {
  FakeProcesses processes;
  VirtualClock clock;
  FakeEnvironment env;
  MemoryRegistry store;
  Registery1 reg{store};
  UserFolders folders{"/home/u", "/home/u/.config", "/home/u/.local/share", "/home/u/Desktop"};
  CapturedDiagnostics diagnostics;
  WinFunc1 win{processes, clock, env, reg, folders, diagnostics, false};
};
}  // namespace

TEST(WinFunc1, ShellOpenHandsTheTargetToXdgOpenAndLetsPendingEventsRun) {
  Fixture f;
  bool pendingRan = false;
  // An event due at time 0 stands for a window event waiting while the target is handed on.
  f.clock.at(0, [&] { pendingRan = true; });
  EXPECT_TRUE(f.win.ShellOpen("/home/u/Brief.pdf", SW_SHOWNORMAL, "open"));
  ASSERT_EQ(f.processes.detached().size(), 1u);
  EXPECT_EQ(f.processes.detached()[0], (std::vector<std::string>{"xdg-open", "/home/u/Brief.pdf"}));
  EXPECT_TRUE(pendingRan) << "window events waiting meanwhile are handled before it returns";
  // Makes the next detached start fail, so ShellOpen returns false and reports why.
  f.processes.detachedStarts = false;
  pendingRan = false;
  f.clock.at(0, [&] { pendingRan = true; });
  EXPECT_FALSE(f.win.ShellOpen("https://example.org/", SW_SHOWNORMAL, "open"));
  EXPECT_EQ(f.diagnostics.said(), (std::vector<std::string>{"start xdg-open: No such file or directory"}))
      << "says why";
  EXPECT_TRUE(pendingRan) << "also when xdg-open could not start";
}

TEST(WinFunc1, RestartFlags) {
  // The first argument picks 3 or 9, and the second adds 4.
  EXPECT_EQ(restartFlags(true, false), 3);
  EXPECT_EQ(restartFlags(true, true), 7);
  EXPECT_EQ(restartFlags(false, false), 9);
  EXPECT_EQ(restartFlags(false, true), 13);
  EXPECT_EQ(restartCommand(3), (std::vector<std::string>{"systemctl", "reboot"}));
  EXPECT_EQ(restartCommand(13), (std::vector<std::string>{"systemctl", "poweroff", "--ignore-inhibitors"}));
}

TEST(WinFunc1, RestartGoesThroughTheProcessLayerAndNotUnattended) {
  Fixture f;
  f.win.RestartWindows(true, false);
  ASSERT_EQ(f.processes.detached().size(), 1u);
  EXPECT_EQ(f.processes.detached()[0], (std::vector<std::string>{"systemctl", "reboot"}));
  // Uses the same fakes but unattended: only a diagnostic is written, and no process is started.
  WinFunc1 unattended{f.processes, f.clock, f.env, f.reg, f.folders, f.diagnostics, true};
  unattended.RestartWindows(true, false);
  EXPECT_TRUE(f.diagnostics.saidSomething("not carried out"));
  EXPECT_EQ(f.processes.detached().size(), 1u);
}

TEST(WinFunc1, ProgramFilesFromTheEnvironmentWithoutTheRegistry) {
  Fixture f;
  // The environment value wins even when the registry holds a command.
  f.env.set("ProgramFiles", "D:\\Apps");
  f.reg.RegWrite("HKCR", "htmlfile\\shell\\open\\command", "", "\"C:\\Program Files\\IE\\iexplore.exe\"");
  EXPECT_EQ(f.win.ProgramFilesDir(), "D:\\Apps");
}

TEST(WinFunc1, ProgramFilesFromTheHtmlCommand) {
  struct Case { const char* command; const char* result; };
  // The folder is the drive and the first folder of the program path, with quotes dropped, in
  // either long or short form.
  for (auto c : {Case{"\"C:\\Program Files\\Internet Explorer\\iexplore.exe\" -nohome", "C:\\Program Files"},
                 Case{"C:\\PROGRA~1\\INTERN~1\\iexplore.exe -nohome", "C:\\PROGRA~1"}}) {
    Fixture f;
    f.env.set("HOME", "/home/u");
    f.reg.RegWrite("HKCR", "htmlfile\\shell\\open\\command", "", c.command);
    EXPECT_EQ(f.win.ProgramFilesDir(), c.result);
  }
}

TEST(WinFunc1, ProgramFilesFallsBackToTheLinuxDefault) {
  // An empty command, a program at the drive root and no entry at all each fall back to the
  // default.
  for (const char* command : std::initializer_list<const char*>{"", "C:\\iexplore.exe", nullptr}) {
    Fixture f;
    if (command) f.reg.RegWrite("HKCR", "htmlfile\\shell\\open\\command", "", command);
    EXPECT_EQ(f.win.ProgramFilesDir(), "/home/u/.local/share/tolvane/programs");
    // A WinFunc1 built with another data folder puts the default under that folder.
    f.folders.data = "/srv/data";
    WinFunc1 elsewhere{f.processes, f.clock, f.env, f.reg, f.folders, f.diagnostics, false};
    EXPECT_EQ(elsewhere.ProgramFilesDir(), "/srv/data/tolvane/programs") << "it follows the data folder";
  }
}
