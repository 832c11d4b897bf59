#include "MessageBox.h"

#include <ostream>

namespace tolvane {

std::vector<Button> buttonsOf(Buttons b) {
  switch (b) {
    case Buttons::Ok: return {Button::Ok};
    case Buttons::OkCancel: return {Button::Ok, Button::Cancel};
    case Buttons::YesNo: return {Button::Yes, Button::No};
    case Buttons::YesNoCancel: return {Button::Yes, Button::No, Button::Cancel};
  }
  return {Button::Ok};
}

Button defaultAnswer(const Message& m) {
  auto all = buttonsOf(m.buttons);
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
    for (Button b : buttonsOf(m.buttons))
      if (b == Button::Yes) answer = Button::Yes;
  }
  out_ << describe(m, answer) << std::endl;
  return answer;
}

Button ScriptedMessageBoxes::show(const Message& m) {
  shown_.push_back(m);
  if (whileOpen_) {
    auto f = std::move(whileOpen_);
    whileOpen_ = nullptr;
    f();
  }
  if (!script_.empty()) {
    Button b = script_.front();
    script_.erase(script_.begin());
    return b;
  }
  return defaultAnswer(m);
}

}  // namespace tolvane
