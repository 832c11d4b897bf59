#pragma once
// The assistant's eight 16 x 16 tray images, drawn: the logo lettering "Tv"
// in red and blue with "1.1" in black; under it a dark-green bar with a
// light-green block in the five busy frames; a yellow or light-green ground
// in the two blinking frames.
#include <QIcon>

#include "assistant/AssistantModel.h"

namespace tolvane {

QImage trayImage(TrayImage which);
QIcon trayIcon(TrayImage which);

}  // namespace tolvane
