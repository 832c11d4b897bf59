// The tray icon's callback and its menu.
#include <cstdio>

#include "Assistant.h"

namespace tolvane {

TrayAction trayActionFor(int eventCode, int unitsPerPixel) {
  char hex[16];
  // The product is formatted as uppercase hex without leading zeros and compared with fixed codes;
  // any other value does nothing.
  std::snprintf(hex, sizeof hex, "%X", eventCode * unitsPerPixel);
  std::string t = hex;
  if (t == "1E2D" || t == "1824") return TrayAction::Foreground;
  if (t == "1E0F" || t == "1E3C" || t == "1830") return TrayAction::Menu;
  return TrayAction::None;
}

void Assistant::trayEvent(int eventCode, int unitsPerPixel) {
  TrayAction a = trayActionFor(eventCode, unitsPerPixel);
  if (a == TrayAction::None) return;
  // Both actions bring the window forward and process pending events; only Menu then opens the
  // menu.
  s_.bringToForeground();
  doEvents();
  if (a == TrayAction::Menu) s_.openMenu();
}

std::string Assistant::homePage() const { return "file://" + joinPath(s_.siteDir, "index.html"); }
std::string Assistant::handbook() const { return "file://" + joinPath(s_.siteDir, "tolvane.htm"); }

void Assistant::clickHandbook() { s_.win.ShellOpen(handbook(), SW_SHOWNORMAL, "open"); }
void Assistant::clickHomePage() { s_.win.ShellOpen(homePage(), SW_SHOWNORMAL, "open"); }

void Assistant::clickSettings() {
  // The settings run goes into helpers_, not converters_, so it takes no converter place;
  // converterFree drops it once it has ended.
  if (auto task = startConverterWith({"config"})) helpers_.push_back(*task);
}

void Assistant::clickEnd() {
  Button b = s_.boxes.show({s_.texts(Text::ReallyQuit), s_.texts(Text::AssistantTitle), Icon::Error, Buttons::YesNo, 1});
  if (b != Button::Yes) return;
  // Only a Yes marks the icon deleted and turns off all three timers in the model before end(0).
  model_.iconDeleted = true;
  model_.timer1 = model_.timer2 = model_.timer3 = false;
  end(0);
}

}  // namespace tolvane
