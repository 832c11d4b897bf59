// Tolvane, the converter: one PostScript file in, a PDF beside it.
#include <QApplication>
#include <cstdlib>
#include <memory>
#include <iostream>

#include "Converter.h"
#include "common/ProgramServices.h"
#include "common/gui/GsDownload2.h"
#include "gui/Form1Window.h"
#include "platform/linux/support/EndSignals.h"
#include "platform/StageTrace.h"
#include "platform/linux/support/GuiStartup.h"

using namespace tolvane;

int main(int argc, char** argv) {
  traceStage("start");
  // The command line as one text, rebuilt before Qt takes its own options,
  // and parsed here once: the converter works on its form and plain paths.
  ConverterCommand command = parseCommand(converterCommandLine(std::vector<std::string>(argv + 1, argv + argc)));
  GuiMode mode = guiModeFor(LinuxEnvironment::fromProcess());
  prepareQtPlatform(mode, LinuxEnvironment::fromProcess());
  // Unattended there is no window and no message box: the core of Qt
  // serves (its event loop for the signals), without the GUI's platform
  // plugin, fonts and input methods that a full application loads first.
  std::unique_ptr<QCoreApplication> app = mode.unattended ? std::make_unique<QCoreApplication>(argc, argv)
                                                          : std::make_unique<QApplication>(argc, argv);

  ProgramServices p(mode.unattended);
  auto boxes = makeMessageBoxes(mode);
  Texte1& texts = p.texts;
  WinFunc1& win = p.win;
  // Unattended there is nobody to see the window: it is not even made,
  // which spares each job the widgets' and fonts' start-up.
  std::unique_ptr<Form1Window> window;
  if (!mode.unattended) window = std::make_unique<Form1Window>(texts);

  ConverterServices services{p.flow(*boxes)};
  services.applyTexts = [&] {
    if (window) window->applyTexts();
  };
  services.render = [&](const Form1Model& m) {
    if (window) window->render(m);
  };
  services.attended = !mode.unattended;
  services.probeCache = ghostscriptProbeCache(p.folders);
  services.showDownloadWindow = [&] { showGsDownload2(texts, win, p.diagnostics, mode.unattended); };
  services.end = [](int code) {
    std::cout.flush();
    std::exit(code);
  };
  Converter converter(services, command);
  if (window) window->connectTo(converter);
  // A signal ends the converter as closing its window does: Ghostscript is
  // stopped and its file removed.
  EndSignals endSignals([&](int) { converter.closeWindow(); });
  if (!endSignals.armed()) std::cerr << "SIGTERM, SIGINT and SIGHUP can't be caught: they end at once" << std::endl;
  traceStage("ready");
  converter.startUp();
  if (mode.unattended) {
    std::cerr << "unattended: nothing more happens without a user; the converter ends" << std::endl;
    converter.closeWindow();
  }
  return app->exec();
}
