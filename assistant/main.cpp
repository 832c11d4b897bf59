// TolvaneA, the print-job assistant: watches the spool folder and turns each
// printed job into a PDF on the desktop.
#include <QApplication>
#include <QWidget>
#include <filesystem>

#include "Assistant.h"
#include "gui/AssistantTray.h"
#include "platform/linux/GuiStartup.h"
#include "platform/linux/SingleInstance.h"
#include "platform/linux/SystemUserFolders.h"
#include "common/ProgramServices.h"

using namespace tolvane;

int main(int argc, char** argv) {
  GuiMode mode = guiModeFor(SystemEnvironment::fromProcess());
  prepareQtPlatform(mode, SystemEnvironment::fromProcess());
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);

  ProgramServices p(mode.unattended);
  auto boxes = makeMessageBoxes(mode);
  QWidget form1;  // the hidden window
  AssistantTray tray;
  std::unique_ptr<SingleInstanceLock> instance;  // held until the program ends

  AssistantServices services{{p.texts, p.files, p.processes, p.clock, *boxes, p.env, p.registry, p.win, p.diagnostics}};
  services.anotherInstanceRuns = [&]() -> Result<bool> {
    Result<std::string> folder = privateRuntimeFolder();
    if (!folder) return folder.failure();
    auto lock = SingleInstanceLock::acquire(joinPath(*folder, "TolvaneA.lock"));
    if (!lock) return lock.failure();
    instance = std::move(*lock);
    return instance == nullptr;
  };
  services.render = [&](const AssistantModel& m) { tray.render(m); };
  services.bringToForeground = [&] { form1.activateWindow(); };
  services.openMenu = [&] { tray.openMenu(); };
  services.notify = [&](const std::string& title, const std::string& text) {
    return tray.notify(QString::fromStdString(title), QString::fromStdString(text));
  };
  services.end = [](int code) { std::exit(code); };
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  services.siteDir = (exe.parent_path() / "site").string();
  services.folders = p.folders;

  Assistant assistant(services);
  tray.connectTo(assistant);
  assistant.startUp();
  form1.setWindowTitle(QString::fromStdString(p.texts(Text::AssistantTitle)));
  tray.render(assistant.model());
  return app.exec();
}
