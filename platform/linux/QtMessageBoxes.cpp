/*
 * Turns a Message into a Qt Widgets message box and maps the standard button Qt reports back to
 * the program's own Button; show runs modally the box that build makes.
 */
#include "QtMessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace tolvane {

namespace {
QMessageBox::Icon qtIcon(Icon i) {
  switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    // None, like any value outside the list, gives a box with no icon.
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qtButton(Button b) {
  switch (b) {
    case Button::Ok: return QMessageBox::Ok;
    case Button::Cancel: return QMessageBox::Cancel;
    case Button::Yes: return QMessageBox::Yes;
    case Button::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}
}  // namespace

std::unique_ptr<QMessageBox> QtMessageBoxes::build(const Message& m) {
  QString text = QString::fromStdString(m.text);
  // A carriage return, as in text with CR line ends, starts a new line in the box.
  text.replace(QChar('\r'), QChar('\n'));
  auto box = std::make_unique<QMessageBox>(qtIcon(m.icon), QString::fromStdString(m.title), text);
  for (Button b : buttonsOf(m.buttons)) box->addButton(qtButton(b));
  box->setDefaultButton(qtButton(defaultAnswer(m)));
  return box;
}

Button QtMessageBoxes::show(const Message& m) {
  auto box = build(m);
  int chosen = box->exec();
  auto all = buttonsOf(m.buttons);
  // exec gives the standard button pressed; the first of the message's buttons with that value is
  // the answer.
  for (Button b : all)
    if (chosen == qtButton(b)) return b;
  // Closed by the window's close box: the answer Escape would give.
  return all.size() > 1 ? all.back() : all.front();
}

}  // namespace tolvane
