#pragma once
#include "platform/MessageBox.h"

namespace tolvane {

// Real message boxes (Qt Widgets).
class QtMessageBoxes : public MessageBoxes {
 public:
  Button show(const Message& message) override;
};

}  // namespace tolvane
