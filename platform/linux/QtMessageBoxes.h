#pragma once
// The attended form of MessageBoxes: real message boxes of Qt Widgets.
#include <memory>

#include "platform/MessageBox.h"

class QMessageBox;

namespace tolvane {

// Real message boxes (Qt Widgets).
class QtMessageBoxes : public MessageBoxes {
 public:
  Button show(const Message& message) override;
  // The box that show runs: icon, title, text, buttons and the default one.
  static std::unique_ptr<QMessageBox> build(const Message& message);
};

}  // namespace tolvane
