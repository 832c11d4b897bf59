// Tolvane, the converter: one PostScript file in, a PDF beside it.
#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "Converter.h"
#include "common/gui/GsDownload2.h"
#include "gui/Form1Window.h"
#include "platform/GuiStartup.h"
#include "platform/linux/LinuxProcesses.h"

using namespace tolvane;

int main(int argc, char** argv) {
  // The command line as one text, rebuilt before Qt takes its own options.
  std::string commandLine = converterCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  SystemEnvironment env = SystemEnvironment::fromProcess();
  GuiMode mode = guiModeFor(env);
  prepareQtPlatform(mode, env);
  QApplication app(argc, argv);

  Texte1 texts;
  Files files;
  LinuxProcesses processes(env.get("PATH"));
  SystemClock clock;
  auto boxes = makeMessageBoxes(mode);
  HiveFile store(HiveFile::defaultPath(env.get("TOLVANE_REGISTRY"), env.get("XDG_DATA_HOME"), env.get("HOME")));
  Registery1 registry(store);
  WinFunc1 win(processes, clock, env, registry, mode.unattended);
  Form1Window window(texts);

  ConverterServices services{texts, files, processes, clock, *boxes, env, registry, win};
  services.applyTexts = [&] { window.applyTexts(); };
  services.render = [&](const Form1Model& m) { window.render(m); };
  services.showDownloadWindow = [&] {
    if (mode.unattended) {
      std::cerr << "Ghostscript download: " << GsLinks::projectPage << " (on Debian: apt-get install ghostscript)"
                << std::endl;
      return;
    }
    GsDownload2 dialog(texts, [&](const std::string& address) { win.ShellOpen(address, SW_SHOWNORMAL, "open"); });
    dialog.exec();
  };
  services.end = [](int code) {
    std::cout.flush();
    std::exit(code);
  };
  Converter converter(services, commandLine);
  window.connectTo(converter);
  converter.startUp();
  if (mode.unattended) {
    std::cerr << "unattended: nothing more happens without a user; the converter ends" << std::endl;
    return kExitOk;
  }
  return app.exec();
}
