/*
 * Decides from the environment whether a program runs unattended and, for an unattended run with
 * no Qt platform chosen, selects Qt's offscreen platform.
 */
#include "platform/linux/support/GuiMode.h"

#include <cstdlib>

#include "base/TextCase.h"

namespace tolvane {

GuiMode guiModeFor(const Environment& env) {
  GuiMode m;
  std::string u = env.get("TOLVANE_UNATTENDED");
  std::string qpa = env.get("QT_QPA_PLATFORM");
  // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM all unset, the run is unattended; with
  // QT_QPA_PLATFORM=xcb and no display, it is not.
  bool noDisplay = (env.get("DISPLAY").empty() && env.get("WAYLAND_DISPLAY").empty() && qpa.empty()) ||
                   qpa == "offscreen" || qpa == "minimal";
  m.unattended = !u.empty() || noDisplay;
  // "YES" also answers yes; any other value, such as "no", is unattended without yes.
  m.answerYes = lowerAscii(u) == "yes";
  return m;
}

void prepareQtPlatform(const GuiMode& mode, const Environment& env) {
  // A platform the user has set is left alone.
  if (mode.unattended && env.get("QT_QPA_PLATFORM").empty()) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace tolvane
