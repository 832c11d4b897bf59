// The auto-run countdown: a bar that shrinks in 100 steps of 25 ms, then the
// conversion starts unless "Sofort umwandeln" was unticked meanwhile.
#include "Converter.h"

namespace tolvane {

namespace {
constexpr int kCountdownStepMs = 25;
}  // namespace

void Converter::countdown() {
  ++model_.broughtToTop;
  model_.balken1Visible = true;
  model_.balken2Colour = kBarLightRed;
  model_.balken2Visible = true;
  model_.check2Caption = CaptionColour::Red;
  // Each step ends at its own time from the start, so that the time the
  // window takes to draw does not add up over the hundred steps; the window
  // is drawn once a step, when the bar has changed.
  const std::int64_t start = s_.clock.nowMs();
  s_.render(model_);
  const double w = model_.balken2Width;
  for (int i = 1; i <= 100; ++i) {
    s_.clock.pumpEvents();
    if (std::int64_t left = start + i * kCountdownStepMs - s_.clock.nowMs(); left > 0)
      s_.clock.sleep(static_cast<int>(left));
    s_.clock.pumpEvents();
    if (!model_.balken2Visible) break;
    model_.balken2Width = w - i * w / 100;
    s_.render(model_);
  }
  model_.balken1Visible = false;
  model_.balken2Colour = kBarBlue;
  model_.balken2Visible = false;
  if (settings_.AutoRun == "true") clickCommand1();
}

}  // namespace tolvane
