#pragma once
// The converter's run in a program whose Qt application exists: its services
// from the program's own, the signals that end it as closing its window
// does, and the event loop. The program with the window and the one without
// differ only in the hooks they give.
#include <functional>

#include "Converter.h"
#include "common/ProgramServices.h"

namespace tolvane {

struct ConverterHooks {
  std::function<void()> applyTexts = [] {};
  std::function<void(const Form1Model&)> render = [](const Form1Model&) {};
  std::function<void()> showDownloadWindow = [] {};
  std::function<void(Converter&)> connect = [](Converter&) {};
};

// Runs the converter on the command: attended, it waits for the user (the
// countdown, the window's buttons); unattended, it converts and ends. exec
// runs the program's event loop; its result is the exit status.
int runConverter(ProgramServices& p, MessageBoxes& boxes, const ConverterCommand& command, bool attended,
                 const ConverterHooks& hooks, const std::function<int()>& exec);

}  // namespace tolvane
