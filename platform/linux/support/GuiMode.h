#pragma once
// What a program decides before it creates its Qt application: whether it
// runs unattended (no windows, message boxes on standard error) and, then or
// without a display, Qt's offscreen platform. Without Qt's GUI, so that a
// program that runs unattended needs no more than Qt's core.
#include "platform/Environment.h"

namespace tolvane {

struct GuiMode {
  bool unattended = false;  // TOLVANE_UNATTENDED set, or no display at all
  bool answerYes = false;   // TOLVANE_UNATTENDED=yes
};

GuiMode guiModeFor(const Environment& env);
// Call before the QApplication exists.
void prepareQtPlatform(const GuiMode& mode, const Environment& env);

}  // namespace tolvane
