/*
 * Maps each button set to its buttons in the order shown, picks the default answer by index, and
 * names icons and buttons as text.
 */
#include "MessageBox.h"

namespace tolvane {

std::vector<Button> buttonsOf(Buttons b) {
  switch (b) {
    case Buttons::Ok: return {Button::Ok};
    case Buttons::OkCancel: return {Button::Ok, Button::Cancel};
    case Buttons::YesNo: return {Button::Yes, Button::No};
    case Buttons::YesNoCancel: return {Button::Yes, Button::No, Button::Cancel};
  }
  // Reached only by a value outside the enumerators; it answers as Ok does.
  return {Button::Ok};
}

Button defaultAnswer(const Message& m) {
  auto all = buttonsOf(m.buttons);
  // An index out of range falls back to the first button: defaultButton 3 with YesNo (two buttons)
  // answers Yes.
  if (m.defaultButton >= 0 && m.defaultButton < static_cast<int>(all.size())) return all[m.defaultButton];
  return all.front();
}

const char* iconName(Icon i) {
  switch (i) {
    case Icon::None: return "none";
    case Icon::Information: return "information";
    case Icon::Warning: return "warning";
    case Icon::Error: return "error";
    case Icon::Question: return "question";
  }
  return "none";
}

const char* buttonName(Button b) {
  switch (b) {
    case Button::Ok: return "OK";
    case Button::Cancel: return "Cancel";
    case Button::Yes: return "Yes";
    case Button::No: return "No";
  }
  return "OK";
}

}  // namespace tolvane
