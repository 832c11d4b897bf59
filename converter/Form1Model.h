#pragma once
// The state of the converter window's controls, as the flows set and read
// it. The Qt window shows this state; tests read it directly.
#include <string>

namespace tolvane {

// Colours as red, green, blue.
struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kBarBlue{0x80, 0x80, 0xFF};
inline constexpr Rgb kBarLightRed{0xFF, 0xC0, 0xC0};
inline constexpr Rgb kPureRed{0xFF, 0, 0};
inline constexpr Rgb kBlack{0, 0, 0};

enum class CaptionColour { Black, Red, ButtonText };

inline constexpr double kBarFullWidth = 5670;  // twips

// The window's controls by the names the documents give them; each keeps
// its number, so Option5 is the number that selectOption takes for it.
enum Form1Command : int { Command1 = 1, Command2, Command3, Command4 };
enum Form1Check : int { Check1 = 1, Check2, Check3 };
enum Form1Option : int {
  Option4 = 4, Option5, Option6,    // bitmap-font resolution 300, 600, 1200 dpi
  Option7, Option8, Option9,        // PDF version 1.2, 1.3, 1.4
  Option10, Option11, Option12,     // quality "&Schlecht", "&Mittel", "&Hoch"
};

struct Form1Model {
  std::string label1;  // the status line
  bool visible = false;
  int broughtToTop = 0;

  bool balken1Visible = false;
  bool balken2Visible = false;
  double balken2Width = kBarFullWidth;
  Rgb balken2Colour = kBarBlue;

  bool check1 = false, check2 = false, check3 = false;
  bool check1Enabled = true, check3Enabled = true;
  CaptionColour check2Caption = CaptionColour::Black;

  int fontResOption = 0;  // Option4, Option5, Option6 or 0 for none
  int versionOption = 0;  // Option7, Option8, Option9 or 0
  int qualityOption = 0;  // Option10, Option11, Option12 or 0

  bool command1Enabled = true, command2Enabled = true, command3Enabled = true;
};

}  // namespace tolvane
