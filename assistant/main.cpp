// TolvaneA, the print-job assistant: watches the spool folder and turns each
// printed job into a PDF on the desktop. Started with arguments
// ("multidoc on|off") it hands them to the running assistant and ends.
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <filesystem>

#include "Assistant.h"
#include "ControlRequest.h"
#include "common/ProgramServices.h"
#include "common/SpoolProtocol.h"
#include "gui/AssistantTray.h"
#include "gui/PollWake.h"
#include "platform/linux/LinuxUserFolders.h"
#include "platform/linux/support/ControlChannel.h"
#include "platform/linux/support/GuiStartup.h"

using namespace tolvane;

namespace {

constexpr int kReplyMs = 15000;  // the running assistant may be inside its 3-s sleep

// 0 when the running assistant took the request; 1 when none runs or it
// refused; 2 when the arguments name no request.
int handToRunningAssistant(const std::vector<std::string>& arguments) {
  LinuxDiagnostics diagnostics;
  std::optional<std::string> request = controlRequestFor(arguments);
  if (!request) {
    diagnostics.say("usage: TolvaneA [multidoc on|off]");
    return 2;
  }
  Result<std::string> folder = privateRuntimeFolder();
  if (!folder) {
    diagnostics.say("no assistant runs: " + folder.failure().text());
    return 1;
  }
  Result<std::string> reply = sendControlRequest(joinPath(*folder, kControlSocketName), *request, kReplyMs);
  if (!reply) {
    int e = reply.failure().errorNumber;
    diagnostics.say(std::string(e == ENOENT || e == ECONNREFUSED ? "no assistant runs: " : "not handed over: ") +
                    reply.failure().text());
    return 1;
  }
  if (*reply != "ok") {
    diagnostics.say("the assistant refused \"" + *request + "\": " + *reply);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto startedAt = std::chrono::system_clock::now();
  if (argc > 1) {
    QCoreApplication app(argc, argv);
    return handToRunningAssistant(std::vector<std::string>(argv + 1, argv + argc));
  }
  GuiMode mode = guiModeFor(LinuxEnvironment::fromProcess());
  prepareQtPlatform(mode, LinuxEnvironment::fromProcess());
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);

  ProgramServices p(mode.unattended);
  auto boxes = makeMessageBoxes(mode);
  QWidget form1;  // the hidden window
  AssistantTray tray;

  AssistantServices services{p.flow(*boxes), p.assistantLock};
  services.render = [&](const AssistantModel& m) { tray.render(m); };
  services.bringToForeground = [&] { form1.activateWindow(); };
  services.openMenu = [&] { tray.openMenu(); };
  services.notify = [&](const std::string& title, const std::string& text) {
    return tray.notify(QString::fromStdString(title), QString::fromStdString(text));
  };
  services.end = [](int code) { std::exit(code); };
  services.later = [](std::function<void()> action) { QTimer::singleShot(0, std::move(action)); };
  services.maxConverters = converterBound(p.env.get(kConvertersVariable), QThread::idealThreadCount(), p.diagnostics);
  std::unique_ptr<PollWake> wake;
  services.pollAgainIn = [&](int ms) {
    if (wake) wake->pollIn(ms);
  };
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  services.siteDir = (exe.parent_path() / "site").string();
  services.folders = p.folders;
  services.startedAtNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(startedAt.time_since_epoch()).count();

  Assistant assistant(services);
  tray.connectTo(assistant);
  assistant.startUp();
  // Between the heartbeat's polls a job is taken as soon as it arrives.
  wake = std::make_unique<PollWake>([&] { assistant.pollNow(); });
  // A converter that ends frees a place for the next job at once: the notice
  // comes on the reaping thread and is passed to this one as an event.
  p.processes.onTaskEnded([&app, &wake] {
    QMetaObject::invokeMethod(&app, [&wake] { if (wake) wake->pollIn(0); }, Qt::QueuedConnection);
  });
  if (!wake->watch(assistant.workingDir()))
    p.diagnostics.say(assistant.workingDir() + " can't be watched; jobs are looked for every 3 s");
  wake->pollIn(0);
  form1.setWindowTitle(QString::fromStdString(p.texts(Text::AssistantTitle)));
  tray.render(assistant.model());

  // The control channel, in the folder of the single-instance lock that
  // this assistant now holds.
  std::unique_ptr<ControlServer> control;
  Result<std::string> folder = privateRuntimeFolder();
  auto server = folder ? ControlServer::listen(joinPath(*folder, kControlSocketName),
                                               [&](const std::string& r) { return assistant.controlRequest(r); })
                       : Result<std::unique_ptr<ControlServer>>(folder.failure());
  if (server) control = std::move(*server);
  else p.diagnostics.say("the control channel is not available: " + server.failure().text());
  return app.exec();
}
