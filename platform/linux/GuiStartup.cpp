/*
 * Decides from the environment whether the program runs with nobody to answer it, points Qt at its
 * offscreen platform in that case, and picks the matching message boxes. prepareQtPlatform only
 * sets a variable, so Qt sees it only if it is called before the Qt application is made.
 */
#include "GuiStartup.h"

#include <cstdlib>
#include <iostream>

#include "base/TextCase.h"
#include "QtMessageBoxes.h"
#include "UnattendedMessageBoxes.h"

namespace tolvane {

GuiMode guiModeFor(const Environment& env) {
  GuiMode m;
  std::string u = env.get("TOLVANE_UNATTENDED");
  std::string qpa = env.get("QT_QPA_PLATFORM");
  // No display: none of DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM is set, or Qt is told to use
  // a platform that shows nothing.
  bool noDisplay = (env.get("DISPLAY").empty() && env.get("WAYLAND_DISPLAY").empty() && qpa.empty()) ||
                   qpa == "offscreen" || qpa == "minimal";
  m.unattended = !u.empty() || noDisplay;
  // Any nonempty TOLVANE_UNATTENDED makes the run unattended, but only "yes" in any case answers
  // yes; for example, "no" runs unattended and answers no.
  m.answerYes = lowerAscii(u) == "yes";
  return m;
}

void prepareQtPlatform(const GuiMode& mode, const Environment& env) {
  if (mode.unattended && env.get("QT_QPA_PLATFORM").empty()) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

std::unique_ptr<MessageBoxes> makeMessageBoxes(const GuiMode& mode) {
  if (mode.unattended) return std::make_unique<UnattendedMessageBoxes>(std::cerr, mode.answerYes);
  return std::make_unique<QtMessageBoxes>();
}

}  // namespace tolvane
