#pragma once
// The platform services as a flow test wires them: a temporary folder, fake
// processes, the virtual clock, scripted message boxes, a plain environment
// a registry in memory, and the user's folders in the temporary home.
#include "TempDir.h"
#include "common/FlowServices.h"
#include "common/Texte1.h"
#include "common/WinFunc1.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FolderRefusingFiles.h"
#include "platform/fake/FakeProcesses.h"
#include "platform/fake/MemoryRegistry.h"
#include "platform/fake/ScriptedMessageBoxes.h"
#include "platform/fake/VirtualClock.h"
#include "platform/UserFolders.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxPdfDocuments.h"
#include "BuiltPdfReader.h"

namespace tolvane::test {

// What a program's end throws in a flow test.
struct ProgramEnded {
  int code;
};

struct FakeServices {
  FakeServices() { processes.useClock(clock); }

  TempDir dir;
  Texte1 texts;
  FolderRefusingFiles files;
  LinuxPdfDocuments pdf = builtPdfDocuments();
  FakeProcesses processes;
  VirtualClock clock;
  ScriptedMessageBoxes boxes;
  FakeEnvironment env;
  MemoryRegistry store;
  Registery1 registry{store};
  UserFolders folders{dir / "home", dir / "home/.config", dir / "home/.local/share", dir / "home/Desktop"};
  CapturedDiagnostics diagnostics;
  WinFunc1 win{processes, clock, env, registry, folders, diagnostics, false};

  // What every flow works with, over these fakes; a fixture may put a clock
  // or message boxes of its own in between.
  FlowServices flow(Clock& c, MessageBoxes& b) {
    return {texts, files, processes, c, b, env, registry, win, diagnostics, pdf};
  }
  FlowServices flow() { return flow(clock, boxes); }

  // Runs f; the exit code when the program ended, else -1.
  template <class F>
  int run(F f) {
    try {
      f();
    } catch (const ProgramEnded& e) {
      return e.code;
    }
    return -1;
  }

  std::vector<std::string> startedLines() const {
    std::vector<std::string> out;
    for (const auto& s : processes.started()) out.push_back(s.commandLine);
    return out;
  }
  // The programs started, each as its arguments, the program first.
  std::vector<std::vector<std::string>> startedArgs() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& s : processes.started()) out.push_back(s.argv);
    return out;
  }
};

}  // namespace tolvane::test
