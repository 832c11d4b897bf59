#pragma once
// The Linux forms of the platform services, as every program's main builds
// them and passes them down: flow() gives the FlowServices over them.
#include "FlowServices.h"
#include "Registery1.h"
#include "SpoolProtocol.h"
#include "Texte1.h"
#include "WinFunc1.h"
#include "platform/linux/HiveFile.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxInstanceLock.h"
#include "platform/linux/LinuxProcesses.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemEnvironment.h"
#include "platform/linux/StreamDiagnostics.h"
#include "platform/linux/SystemUserFolders.h"

namespace tolvane {

struct ProgramServices {
  explicit ProgramServices(bool unattended)
      : processes(env.get("PATH")),
        store(HiveFile::defaultPath(env.get("TOLVANE_REGISTRY"), folders), diagnostics),
        win(processes, clock, env, registry, folders, diagnostics, unattended) {}

  StreamDiagnostics diagnostics;
  UserFolders folders = systemUserFolders();
  SystemEnvironment env = SystemEnvironment::fromProcess(folders);
  Texte1 texts;
  LinuxFiles files;
  LinuxProcesses processes;
  SystemClock clock;
  HiveFile store;
  Registery1 registry{store};
  WinFunc1 win;
  // The assistant's single-instance lock, which Setup asks after too.
  LinuxInstanceLock assistantLock{kAssistantLockName};

  // What every flow works with: these services and the program's message
  // boxes, which depend on how it runs (GuiStartup's makeMessageBoxes).
  FlowServices flow(MessageBoxes& boxes) {
    return {texts, files, processes, clock, boxes, env, registry, win, diagnostics};
  }
};

}  // namespace tolvane
