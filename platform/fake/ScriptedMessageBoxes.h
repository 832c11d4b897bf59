#pragma once
// The test form of MessageBoxes: every box recorded, answered from a script.
#include <functional>
#include <vector>

#include "platform/MessageBox.h"

namespace tolvane {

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
