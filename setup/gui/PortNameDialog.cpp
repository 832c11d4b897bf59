/*
 * Builds the port-name dialog at fixed geometry and draws a picture of it. OK starts disabled and
 * is enabled whenever the field holds anything but blanks. The two buttons accept or reject, and
 * ask() turns the result into the trimmed name. portNameDialogPicture paints the frame, gradient
 * title bar and close box by hand, then renders a dialog that is never shown just below the title
 * bar.
 */
#include "PortNameDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include "common/gui/CaptionFit.h"
#include "common/gui/Twips.h"

namespace tolvane {

namespace {
constexpr double kDialogPoints = 8.25;
}

PortNameDialog::PortNameDialog(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The dialog can't be resized; the picture's 327 × 93 is this size plus one pixel on each side
  // and the 18-pixel title bar (325 + 2, 73 + 2 + 18).
  setFixedSize(kClientSize);
  setWindowTitle(kTitle);
  setWindowIcon(tolvaneIcon());
  setFont(msSansSerif(kDialogPoints));
  prompt_ = new QLabel(kPromptText, this);
  prompt_->setTextFormat(Qt::PlainText);
  prompt_->setGeometry(kPrompt);
  field_ = new QLineEdit(this);
  field_->setGeometry(kField);
  prompt_->setBuddy(field_);
  ok_ = new QPushButton("OK", this);
  ok_->setGeometry(kOk);
  ok_->setDefault(true);
  ok_->setEnabled(false);
  cancel_ = new QPushButton("Abbrechen", this);
  cancel_->setGeometry(kCancel);
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& t) { ok_->setEnabled(!t.trimmed().isEmpty()); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  fitCaptions({prompt_}, kDialogPoints);
  fitCaptions({ok_, cancel_}, kDialogPoints);
  field_->setFocus();
}

std::optional<std::string> PortNameDialog::ask() {
  // Anything but Accepted, whether Abbrechen, Escape or the close button, gives nullopt.
  if (exec() != QDialog::Accepted) return std::nullopt;
  QString name = field_->text().trimmed();
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

QImage portNameDialogPicture() {
  QImage picture(kPortDialogPictureSize, QImage::Format_RGB888);
  PortNameDialog dialog;
  picture.fill(dialog.palette().color(QPalette::Window));
  QPainter p(&picture);
  // The window's frame and its title bar in the classic colours.
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
  QRect title(1, 1, picture.width() - 2, kPictureTitleHeight);
  QLinearGradient bar(title.topLeft(), title.topRight());
  bar.setColorAt(0, QColor(0x0A, 0x24, 0x6A));
  bar.setColorAt(1, QColor(0xA6, 0xCA, 0xF0));
  p.fillRect(title, bar);
  QFont titleFont = msSansSerif(kDialogPoints, true);
  p.setFont(titleFont);
  p.setPen(Qt::white);
  p.drawText(title.adjusted(4, 0, -24, 0), Qt::AlignLeft | Qt::AlignVCenter, PortNameDialog::kTitle);
  // The close box with its cross.
  QRect close(title.right() - 17, title.top() + 2, 16, 14);
  p.fillRect(close, dialog.palette().color(QPalette::Button));
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.drawRect(close.adjusted(0, 0, -1, -1));
  p.setPen(QPen(Qt::black, 1.6));
  p.drawLine(close.topLeft() + QPoint(4, 3), close.bottomRight() - QPoint(4, 3));
  p.drawLine(QPoint(close.right() - 4, close.top() + 3), QPoint(close.left() + 4, close.bottom() - 3));
  // As the user meets it: OK ready, the field empty.
  dialog.okButton()->setEnabled(true);
  // The dialog is never shown; render paints its widgets at the client origin, just under the
  // title bar.
  dialog.render(&p, kPictureClientOrigin);
  p.end();
  return picture;
}

}  // namespace tolvane
