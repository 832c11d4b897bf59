// Setup: "Setup setup" installs Tolvane for the user who runs it, from the
// folder that holds this program (the distribution folder); any other
// command line removes it, as the installed copy "uninstall" does.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>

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

namespace {

// How long Setup waits for the scheduler's list of queues when it looks for
// the machine's queue: a local scheduler answers at once.
constexpr int kQueueQuestionMs = 2000;

bool sessionHasDisplay(const Environment& env) {
  const std::string qpa = env.get("QT_QPA_PLATFORM");
  return (!env.get("DISPLAY").empty() || !env.get("WAYLAND_DISPLAY").empty()) && qpa != "offscreen" && qpa != "minimal";
}

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine = joinArguments(std::vector<std::string>(argv + 1, argv + argc));
  GuiMode mode = guiModeFor(LinuxEnvironment::fromProcess());
  const bool platformChosen = !LinuxEnvironment::fromProcess().get("QT_QPA_PLATFORM").empty();
  const bool desktopSession = sessionHasDisplay(LinuxEnvironment::fromProcess());
  prepareQtPlatform(mode, LinuxEnvironment::fromProcess());
  QApplication app(argc, argv);

  ProgramServices p(mode.unattended);
  // Unattended is how Setup runs (the login's set-up starts it so): in a
  // desktop session the assistant it starts is the session's, with its tray
  // icon, and takes on neither that nor the offscreen platform Setup chose
  // for itself. Without a display the assistant runs unattended by itself.
  if (mode.unattended && desktopSession) {
    std::map<std::string, std::optional<std::string>> changes{{"TOLVANE_UNATTENDED", std::nullopt}};
    if (!platformChosen) changes["QT_QPA_PLATFORM"] = std::nullopt;
    p.processes.changeDetachedEnvironment(std::move(changes));
  }
  auto boxes = makeMessageBoxes(mode);
  RegistrySpooler userStore(p.store, portNameAsker(p.diagnostics, mode.unattended));
  // With CUPS the queue is the machine's; the port and the printer's record
  // stay in the user's store, where the backend looks for them.
  CupsSpooler cups(userStore, p.diagnostics);
  // Unset, the machine's queue decides: a scheduler that does not answer
  // within the bound leaves the embedded spooler.
  const SpoolerForm form = chooseSpoolerForm(
      p.env.get(kSpoolerVariable),
      [&]() -> Result<std::vector<PrinterEntry>> {
        if (!isInstallCommand(commandLine)) return std::vector<PrinterEntry>{};  // the removal needs no printer
        CupsSpooler probe(userStore, p.diagnostics);
        probe.boundAnswers(kQueueQuestionMs);
        return probe.printers();
      },
      p.diagnostics);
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
  s.printerForApplications = form == SpoolerForm::Cups;
  if (form == SpoolerForm::Cups)
    s.recordPrinter = [&](const NewPrinter& printer) { return userStore.addPrinter(printer); };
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
