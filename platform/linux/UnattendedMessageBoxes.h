#pragma once
// The unattended form of MessageBoxes: each box one line on a stream,
// answered without a window.
#include <iosfwd>
#include <string>

#include "platform/MessageBox.h"

namespace tolvane {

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

}  // namespace tolvane
