// The auto-run countdown: a bar that shrinks in 100 steps of 25 ms, then the
// conversion starts unless "Sofort umwandeln" was unticked meanwhile.
#include "Converter.h"

namespace tolvane {

void Converter::countdown() {
  ++model_.broughtToTop;
  model_.balken1Visible = true;
  model_.balken2Colour = kBarLightRed;
  model_.balken2Visible = true;
  model_.check2Caption = CaptionColour::Red;
  const double w = model_.balken2Width;
  for (int i = 1; i <= 100; ++i) {
    doEvents();
    s_.clock.sleep(25);
    doEvents();
    if (!model_.balken2Visible) break;
    model_.balken2Width = w - i * w / 100;
  }
  model_.balken1Visible = false;
  model_.balken2Colour = kBarBlue;
  model_.balken2Visible = false;
  if (settings_.AutoRun == "true") clickCommand1();
}

}  // namespace tolvane
