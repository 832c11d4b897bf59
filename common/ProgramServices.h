#pragma once
// The Linux forms of the platform services, as every program's main builds
// them and passes them down: flow() gives the FlowServices over them.
#include "FlowServices.h"
#include "Layout.h"
#include "Registery1.h"
#include "SpoolProtocol.h"
#include "Texte1.h"
#include "WinFunc1.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxDiagnostics.h"
#include "platform/linux/LinuxEnvironment.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxInstanceLock.h"
#include "platform/linux/LinuxPdfDocuments.h"
#include "platform/linux/LinuxProcesses.h"
#include "platform/linux/LinuxRegistry.h"
#include "platform/linux/LinuxUserFolders.h"
#include "platform/linux/support/SiblingProgram.h"

namespace tolvane {

struct ProgramServices {
  explicit ProgramServices(bool unattended)
      : processes(env.get("PATH")),
        store(LinuxRegistry::defaultPath(env.get("TOLVANE_REGISTRY"), folders), diagnostics),
        win(processes, clock, env, registry, folders, diagnostics, unattended) {}

  LinuxDiagnostics diagnostics;
  UserFolders folders = systemUserFolders();
  LinuxEnvironment env = LinuxEnvironment::fromProcess(folders);
  Texte1 texts;
  LinuxFiles files;
  // The PDF reader beside this program; where that can't be told, none,
  // and every PDF counts as unreadable.
  LinuxPdfDocuments pdf{siblingProgram(kPdfReaderProgram).value_or("")};
  LinuxProcesses processes;
  LinuxClock clock;
  LinuxRegistry store;
  Registery1 registry{store};
  WinFunc1 win;
  // The assistant's single-instance lock, which Setup asks after too.
  LinuxInstanceLock assistantLock{kAssistantLockName};

  // What every flow works with: these services and the program's message
  // boxes, which depend on how it runs (GuiStartup's makeMessageBoxes).
  FlowServices flow(MessageBoxes& boxes) {
    return {texts, files, processes, clock, boxes, env, registry, win, diagnostics, pdf};
  }
};

}  // namespace tolvane
