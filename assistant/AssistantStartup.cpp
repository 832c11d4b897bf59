// Start-up, the tray icon with its animation, its callback and its menu.
#include <cstdio>

#include "Assistant.h"
#include "Desktop.h"

namespace tolvane {

TrayAction trayActionFor(int eventCode, int unitsPerPixel) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", eventCode * unitsPerPixel);
  std::string t = hex;
  if (t == "1E2D" || t == "1824") return TrayAction::Foreground;
  if (t == "1E0F" || t == "1E3C" || t == "1830") return TrayAction::Menu;
  return TrayAction::None;
}

Assistant::Assistant(AssistantServices services) : s_(std::move(services)) {}

void Assistant::doEvents() {
  s_.render(model_);
  s_.clock.pumpEvents();
}

void Assistant::end(int code) {
  s_.render(model_);
  s_.end(code);
}

// Step 3. A second instance ends silently. Where the lock can't be taken
// safely the assistant says so and ends with a failure, rather than silently:
// in a folder that others may write to, another user could hold the lock and
// keep the assistant from ever running. True when start-up goes on.
bool Assistant::aloneOrEnded() {
  Result<bool> another = s_.anotherInstanceRuns();
  if (!another) {
    s_.boxes.show({"Kein sicherer Laufzeitordner für den Tolvane Assistenten: " + another.failure().text() +
                       "\rEr muss allein diesem Benutzer gehören (Modus 0700). "
                       "Tolvane Assistent kann nicht gestartet werden!",
                   s_.texts(Text::AssistantTitle), Icon::Error, Buttons::Ok, 0});
    end(1);
    return false;
  }
  if (*another) end(0);
  return !*another;
}

void Assistant::startUp() {
  s_.texts.TexteLaden();
  s_.texts.lang = 1;
  if (!aloneOrEnded()) return;
  Layout layout = currentLayout(s_.env, s_.win);
  ConverterPath = layout.converterPath();
  MultiDocOn = false;
  if (!s_.files.isFile(ConverterPath)) {
    s_.boxes.show({"Das Tolvane Hauptprogramm wurde nicht gefunden. Der Tolvane Assistent wird beendet.",
                   "Tolvane Assistent", Icon::Warning, Buttons::Ok, 0});
    return end(1);
  }
  WorkingDir = layout.workingDir;
  if (!s_.files.isDirectory(WorkingDir)) {
    s_.boxes.show({s_.texts(Text::PathPrefix) + "\"" + layout.workingDirAsNamed() + "\"" + s_.texts(Text::PathNotFound), s_.texts(Text::AssistantTitle), Icon::Error,
                   Buttons::Ok, 0});
    return end(1);
  }
  WorkingDir = s_.files.resolve(WorkingDir).value_or(WorkingDir);
  seedDesktopFolder(s_.registry, s_.files, s_.folders.desktop);
  model_.icon = {TrayImage::Idle, 0};
  model_.iconAdded = true;
  // A "Step1.ps" left from the last run is thrown away only when it is the
  // stop sentinel; a real job is taken up by the first poll.
  if (s_.files.exists(spoolPath(kStep1FileName)) && isStopSentinel(spoolPath(kStep1FileName)))
    s_.files.remove(spoolPath(kStep1FileName));
  s_.render(model_);
}

void Assistant::show(TrayImage image) {
  model_.icon = image;
  ++model_.iconUpdates;
}

void Assistant::TrayIconAnimate() {
  ++AnimStep;
  if (++AnimFrame == 5) AnimFrame = 0;
  show({TrayImage::Busy, AnimFrame});
  if (AnimStep == 40) {
    AnimStep = 0;
    model_.timer2 = false;
    show({TrayImage::Idle, 0});
  }
}

void Assistant::TrayIconBlink() {
  if (++BlinkFrame == 2) BlinkFrame = 0;
  show({TrayImage::Blink, BlinkFrame});
}

void Assistant::timer1Tick() {
  // A poll that waits in a message box is not started again meanwhile.
  if (polling_) return;
  polling_ = true;
  if (MultiDocOn) CollectJob();
  else ProcessJob();
  polling_ = false;
  s_.render(model_);
}

void Assistant::trayEvent(int eventCode, int unitsPerPixel) {
  TrayAction a = trayActionFor(eventCode, unitsPerPixel);
  if (a == TrayAction::None) return;
  s_.bringToForeground();
  doEvents();
  if (a == TrayAction::Menu) s_.openMenu();
}

std::string Assistant::homePage() const { return "file://" + joinPath(s_.siteDir, "index.html"); }
std::string Assistant::handbook() const { return "file://" + joinPath(s_.siteDir, "tolvane.htm"); }

void Assistant::clickHandbook() { s_.win.ShellOpen(handbook(), SW_SHOWNORMAL, "open"); }
void Assistant::clickHomePage() { s_.win.ShellOpen(homePage(), SW_SHOWNORMAL, "open"); }

void Assistant::clickSettings() {
  if (auto task = startConverterWith("config")) converters_.push_back(*task);
}

void Assistant::clickEnd() {
  Button b = s_.boxes.show({s_.texts(Text::ReallyQuit), s_.texts(Text::AssistantTitle), Icon::Error, Buttons::YesNo, 1});
  if (b != Button::Yes) return;
  model_.iconDeleted = true;
  model_.timer1 = model_.timer2 = model_.timer3 = false;
  end(0);
}

}  // namespace tolvane
