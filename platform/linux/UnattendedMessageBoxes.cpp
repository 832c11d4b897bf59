/*
 * Turns each message box into one line on the stream: show picks the answer, and describe writes
 * title, text, icon and answer, with carriage returns and line feeds escaped so the box stays on
 * one line.
 */
#include "UnattendedMessageBoxes.h"

#include <ostream>

namespace tolvane {

std::string UnattendedMessageBoxes::describe(const Message& m, Button answer) {
  std::string text;
  for (char c : m.text) {
    if (c == '\r') text += "\\r";
    else if (c == '\n') text += "\\n";
    else text.push_back(c);
  }
  return "message box: title \"" + m.title + "\" text \"" + text + "\" icon " + iconName(m.icon) + " answer " +
         buttonName(answer);
}

Button UnattendedMessageBoxes::show(const Message& m) {
  Button answer = defaultAnswer(m);
  if (answerYes_) {
    // Yes replaces the default answer only when the box's buttons include it.
    for (Button b : buttonsOf(m.buttons))
      if (b == Button::Yes) answer = Button::Yes;
  }
  out_ << describe(m, answer) << std::endl;
  return answer;
}

}  // namespace tolvane
