#pragma once
// The state of the assistant's tray icon, timers and menu, as its flows set
// it. The Qt tray shows this state; tests read it directly.
#include <string>

namespace tolvane {

// One of the eight tray images.
struct TrayImage {
  enum Set { Idle, Busy, Blink } set = Idle;  // Image1, Image2(i), Image3(i)
  int index = 0;
  bool operator==(const TrayImage&) const = default;
};

inline const std::string kMultiDocCaptionOff = "Multi Document Mode";
inline const std::string kMultiDocCaptionOn = "Multi Document Mode aus und PDF erzeugen";

struct AssistantModel {
  bool iconAdded = false;
  bool iconDeleted = false;
  TrayImage icon;       // as last shown with NIM_ADD or NIM_MODIFY
  int iconUpdates = 0;  // NIM_MODIFY calls
  std::string tooltip = "Tolvane Assistent";

  bool timer1 = true;   // 3000 ms, a poll
  bool timer2 = true;   // 100 ms, a step of the busy animation
  bool timer3 = false;  // 1700 ms, a step of the blinking

  std::string multiDocCaption = kMultiDocCaptionOff;
  bool multiDocEnabled = true;  // locked while a collection is converted
};

inline constexpr int kTimer1Ms = 3000, kTimer2Ms = 100, kTimer3Ms = 1700;

}  // namespace tolvane
