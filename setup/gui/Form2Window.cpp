#include "Form2Window.h"

#include <QPlainTextEdit>

#include "common/gui/Twips.h"

namespace tolvane {

QFont courierNew(double points) {
  QFont f("Courier New");
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPointSizeF(points);
  return f;
}

Form2Window::Form2Window(const Texte1& texts, const std::string& steps, QWidget* parent) : QDialog(parent) {
  // A sizable window with a close button only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromUtf8(kDesignCaption));
  setWindowIcon(tolvaneIcon());
  setFont(msSansSerif(8.25));
  resize(643, 459);

  text1_ = new QPlainTextEdit(this);
  text1_->setGeometry(8, 8, 625, 441);
  text1_->setFont(courierNew(9.75));
  text1_->setReadOnly(true);
  // The commands in the steps can be selected and copied, also by keyboard.
  text1_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A line longer than the box, such as a long path, breaks anywhere
  // rather than running out of sight.
  text1_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  // The load: the caption from the text table, the steps into the box.
  setWindowTitle(QString::fromStdString(texts(Text::ManualInstallTitle)));
  text1_->setPlainText(QString::fromStdString(steps));
  // Not placed here: a dialog without a parent that was never moved is
  // centred on its screen, frame included, when it is shown.
}

}  // namespace tolvane
