#pragma once
// Tab and Shift+Tab as a Windows dialog moves them: the option buttons of one
// group (auto-exclusive, one parent) are a single stop, entered at the
// selected option (at the first when none is selected); the next Tab leaves
// the group. The arrow keys still move within it.
class QWidget;

namespace tolvane {

// Where Tab (forward) or Shift+Tab leads from `from`, following the focus
// chain of its window and skipping what is hidden, disabled or takes no
// focus from Tab; null when nothing does.
QWidget* nextTabStop(QWidget* from, bool forward);

}  // namespace tolvane
