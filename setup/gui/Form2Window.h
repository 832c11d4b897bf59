#pragma once
// The window form2: the steps for installing the printer by hand, in a
// read-only text box with a vertical scroll bar.
#include <QDialog>
#include <string>

#include "common/Texte1.h"

class QPlainTextEdit;

namespace tolvane {

class Form2Window : public QDialog {
 public:
  // The caption until the window has loaded; then text 71.
  static constexpr const char* kDesignCaption = "Wichtige Schritte - Jetzt durchführen!";

  // steps: the text to show, line breaks as LF.
  Form2Window(const Texte1& texts, const std::string& steps, QWidget* parent = nullptr);

  QPlainTextEdit* text1() const { return text1_; }

 private:
  QPlainTextEdit* text1_ = nullptr;
};

// "Courier New" at the given size; the desktop's monospace font stands in
// where that font is missing.
QFont courierNew(double points);

}  // namespace tolvane
