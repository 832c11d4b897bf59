// tolvane-converter-window: the converter with its window, for a user who
// watches it. Tolvane becomes this program where there is a display and it
// does not run unattended (an unattended run here needs no window either).
#include <QApplication>
#include <memory>

#include "common/ProgramServices.h"
#include "common/gui/GsDownload2.h"
#include "converter/ConverterRun.h"
#include "converter/gui/Form1Window.h"
#include "platform/linux/support/GuiStartup.h"

using namespace tolvane;

int main(int argc, char** argv) {
  // The command line as one text, rebuilt before Qt takes its own options,
  // and parsed here once: the converter works on its form and plain paths.
  ConverterCommand command = parseCommand(converterCommandLine(std::vector<std::string>(argv + 1, argv + argc)));
  GuiMode mode = guiModeFor(LinuxEnvironment::fromProcess());
  prepareQtPlatform(mode, LinuxEnvironment::fromProcess());
  QApplication app(argc, argv);

  ProgramServices p(mode.unattended);
  auto boxes = makeMessageBoxes(mode);
  std::unique_ptr<Form1Window> window;
  if (!mode.unattended) window = std::make_unique<Form1Window>(p.texts);
  ConverterHooks hooks;
  hooks.applyTexts = [&] {
    if (window) window->applyTexts();
  };
  hooks.render = [&](const Form1Model& m) {
    if (window) window->render(m);
  };
  hooks.showDownloadWindow = [&] { showGsDownload2(p.texts, p.win, p.diagnostics, mode.unattended); };
  hooks.connect = [&](Converter& converter) {
    if (window) window->connectTo(converter);
  };
  return runConverter(p, *boxes, command, !mode.unattended, hooks, [&] { return app.exec(); });
}
