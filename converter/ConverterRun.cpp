/*
 * Builds the converter's services from the program's own and the given hooks, starts the
 * converter, then hands over to the event loop. The end signals are armed before startUp, so a
 * signal during start-up or a conversion closes the window.
 */
#include "ConverterRun.h"

#include <cstdlib>
#include <iostream>

#include "platform/StageTrace.h"
#include "platform/linux/support/EndSignals.h"

namespace tolvane {

int runConverter(ProgramServices& p, MessageBoxes& boxes, const ConverterCommand& command, bool attended,
                 const ConverterHooks& hooks, const std::function<int()>& exec) {
  ConverterServices services{p.flow(boxes)};
  services.applyTexts = hooks.applyTexts;
  services.render = hooks.render;
  services.showDownloadWindow = hooks.showDownloadWindow;
  services.attended = attended;
  services.probeCache = ghostscriptProbeCache(p.folders);
  services.end = [](int code) {
    std::cout.flush();
    std::exit(code);
  };
  Converter converter(services, command);
  hooks.connect(converter);
  // A signal ends the converter as closing its window does: Ghostscript is
  // stopped and its file removed.
  EndSignals endSignals([&](int) { converter.closeWindow(); });
  if (!endSignals.armed()) std::cerr << "SIGTERM, SIGINT and SIGHUP can't be caught: they end at once" << std::endl;
  traceStage("ready");
  converter.startUp();
  // Unattended, startUp has done all it will do without a user, so the window is closed as a user
  // would close it.
  if (!attended) {
    std::cerr << "unattended: nothing more happens without a user; the converter ends" << std::endl;
    converter.closeWindow();
  }
  // Reached only while nothing above has ended the process.
  return exec();
}

}  // namespace tolvane
