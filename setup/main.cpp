// Setup: "Setup setup" installs Tolvane for the user who runs it, from the
// folder that holds this program (the distribution folder); any other
// command line removes it, as the installed copy "uninstall" does.
#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "Printer2.h"
#include "Setup.h"
#include "SpoolerChoice.h"
#include "base/CommandLine.h"
#include "base/TextCase.h"
#include "common/ProgramServices.h"
#include "common/RegistrySpooler.h"
#include "common/SpoolProtocol.h"
#include "common/gui/GsDownload2.h"
#include "gui/ManualWindows.h"
#include "platform/linux/CupsSpooler.h"
#include "platform/linux/LinuxSpoolFolders.h"
#include "platform/linux/LinuxUserFolders.h"
#include "platform/linux/support/GuiStartup.h"
#include "platform/linux/support/UserAccount.h"

using namespace tolvane;

int main(int argc, char** argv) {
  std::string commandLine = joinArguments(std::vector<std::string>(argv + 1, argv + argc));
  GuiMode mode = guiModeFor(LinuxEnvironment::fromProcess());
  prepareQtPlatform(mode, LinuxEnvironment::fromProcess());
  QApplication app(argc, argv);

  ProgramServices p(mode.unattended);
  auto boxes = makeMessageBoxes(mode);
  RegistrySpooler userStore(p.store, portNameAsker(p.diagnostics, mode.unattended));
  // With CUPS the queue is the machine's; the port and the printer's record
  // stay in the user's store, where the backend looks for them.
  CupsSpooler cups(userStore, p.diagnostics);
  std::optional<SpoolerForm> form = spoolerFormFor(p.env.get(kSpoolerVariable));
  if (!form)
    p.diagnostics.say(kSpoolerVariable + "=" + p.env.get(kSpoolerVariable) +
                      " names no spooler (\"embedded\" or \"cups\"); Setup uses the embedded one");
  Spooler& spooler = form == SpoolerForm::Cups ? static_cast<Spooler&>(cups) : userStore;
  // The programs to install, and Drucker.txt, lie beside this program.
  std::string here = QCoreApplication::applicationDirPath().toStdString();

  LinuxSpoolFolders spoolFolders(p.files, p.clock);
  SetupServices s{p.flow(*boxes), spooler, spoolFolders, p.folders, here, p.assistantLock};
  s.beep = [] { QApplication::beep(); };
  s.showDownloadWindow = [&] { showGsDownload2(p.texts, p.win, p.diagnostics, mode.unattended); };
  s.showMakePort1 = [&] {
    std::string port = portNameIn(p.win.ProgramFilesDir());
    return showMakePort1(spooler, *boxes, p.texts, p.diagnostics, port, mode.unattended);
  };
  s.showForm2 = [&] { showForm2(p.files, p.texts, p.diagnostics, here, mode.unattended); };
  s.registryStore = p.store.path();
  s.asRoot = runsAsRoot();
  // As root, the machine's queue alone: the user's store is not touched.
  if (form == SpoolerForm::Cups)
    s.addSystemQueue = [&]() -> Status {
      auto queues = cups.printers();
      if (!queues) return queues.failure();
      for (const PrinterEntry& queue : *queues)
        if (lowerText(queue.name).find(kPrinterMark) != std::string::npos) return Status::done();
      return cups.addQueue({.serverName = "", .printerName = "Tolvane", .portName = "", .driverName = "",
                             .comment = p.texts(Text::MakePdfFile)});
    };
  s.end = [](int code) {
    std::cout.flush();
    std::exit(code);
  };
  Setup setup(s);
  setup.startUp(commandLine);
  return 0;
}
