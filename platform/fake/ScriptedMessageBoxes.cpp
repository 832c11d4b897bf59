/*
 * Records each box, runs a pending whileOpen action once, then answers from the script in order
 * and, once that is empty, with the message's default.
 */
#include "ScriptedMessageBoxes.h"

namespace tolvane {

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
