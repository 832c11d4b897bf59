#pragma once
// Message boxes: text, title, icon, buttons and default button, answered by
// the button chosen.
#include <string>
#include <vector>

namespace tolvane {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Button { Ok, Cancel, Yes, No };

struct Message {
  std::string text;  // line breaks are single CRs
  std::string title;
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  int defaultButton = 0;  // index into the buttons, 0 = first
};

std::vector<Button> buttonsOf(Buttons b);
Button defaultAnswer(const Message& m);
const char* iconName(Icon i);
const char* buttonName(Button b);

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual Button show(const Message& message) = 0;
};

}  // namespace tolvane
