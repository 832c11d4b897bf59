// The tray icon's images: the busy animation of Timer2 and the blinking of
// Timer3 in multi-document mode.
#include "Assistant.h"

namespace tolvane {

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

}  // namespace tolvane
