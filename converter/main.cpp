// Tolvane, the converter: one PostScript file in, a PDF beside it. Where a
// user may watch (a display, not unattended) it becomes the program with the
// window, tolvane-converter-window beside it, at once and in the same
// process. Unattended it has no window to show: it runs on Qt's core alone,
// without loading Qt's GUI and widgets, whose start-up each job would pay.
#include <QCoreApplication>
#include <iostream>

#include "common/GsLinks.h"
#include "common/Layout.h"
#include "common/ProgramServices.h"
#include "converter/ConverterRun.h"
#include "platform/StageTrace.h"
#include "platform/linux/UnattendedMessageBoxes.h"
#include "platform/linux/support/GuiMode.h"
#include "platform/linux/support/SiblingProgram.h"

using namespace tolvane;

namespace {

// Becomes the window program, with the same arguments and environment;
// comes back only where that failed, and says why.
void becomeWindowProgram(char** argv) {
  Result<std::string> program = siblingProgram(kConverterWindowProgram);
  Failure why = program ? becomeProgram(*program, argv) : program.failure();
  std::cerr << why.text() << "; the converter goes on without its window" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  traceStage("start");
  GuiMode mode = guiModeFor(LinuxEnvironment::fromProcess());
  if (!mode.unattended) becomeWindowProgram(argv);
  ConverterCommand command = parseCommand(converterCommandLine(std::vector<std::string>(argv + 1, argv + argc)));
  QCoreApplication app(argc, argv);
  ProgramServices p(true);
  UnattendedMessageBoxes boxes(std::cerr, mode.answerYes);
  ConverterHooks hooks;
  hooks.showDownloadWindow = [&] { sayGhostscriptDownload(p.diagnostics); };
  return runConverter(p, boxes, command, false, hooks, [&] { return app.exec(); });
}
