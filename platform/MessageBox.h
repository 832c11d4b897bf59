#pragma once
// Message boxes: text, title, icon, buttons and default button, answered by
// the button chosen.
#include <functional>
#include <iosfwd>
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

// No window: each message box becomes one line on a stream, answered by its
// default button, or by Yes where answerYes is set and Yes is offered.
class UnattendedMessageBoxes : public MessageBoxes {
 public:
  UnattendedMessageBoxes(std::ostream& out, bool answerYes) : out_(out), answerYes_(answerYes) {}
  Button show(const Message& message) override;
  static std::string describe(const Message& message, Button answer);

 private:
  std::ostream& out_;
  bool answerYes_;
};

// For tests: records every message and answers from a script, then with the
// default button.
class ScriptedMessageBoxes : public MessageBoxes {
 public:
  void answerNext(Button b) { script_.push_back(b); }
  Button show(const Message& message) override;
  const std::vector<Message>& shown() const { return shown_; }
  // Runs while a message box is "open", to test what happens meanwhile.
  void whileOpen(std::function<void()> f) { whileOpen_ = std::move(f); }

 private:
  std::vector<Button> script_;
  std::vector<Message> shown_;
  std::function<void()> whileOpen_;
};

}  // namespace tolvane
