#pragma once
// The dialog in which the user names a port to add: one line of prompt, a
// text field, OK and Abbrechen. The embedded spooler asks through it, and
// the window MakePort1 shows a picture of it (title bar included), so that
// what the user is told to look for is what appears.
#include <QDialog>
#include <QImage>
#include <QRect>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tolvane {

class PortNameDialog : public QDialog {
 public:
  static constexpr QSize kClientSize{325, 73};
  static constexpr QRect kPrompt{9, 9, 226, 18};
  static constexpr QRect kField{9, 36, 224, 21};
  static constexpr QRect kOk{242, 8, 75, 23};
  static constexpr QRect kCancel{242, 37, 75, 23};
  static constexpr const char* kTitle = "Anschlussname";
  static constexpr const char* kPromptText = "Geben Sie einen Anschlussnamen ein:";

  explicit PortNameDialog(QWidget* parent = nullptr);
  // Shows the dialog modally: the name entered, without blanks around it,
  // or nullopt when it was cancelled or closed.
  std::optional<std::string> ask();

  QLabel* prompt() const { return prompt_; }
  QLineEdit* field() const { return field_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  QLabel* prompt_ = nullptr;
  QLineEdit* field_ = nullptr;
  QPushButton *ok_ = nullptr, *cancel_ = nullptr;
};

// The picture of the dialog as a window shows it, 327 × 93 in 24-bit colour:
// frame, title bar, and the dialog with its field empty.
inline constexpr QSize kPortDialogPictureSize{327, 93};
inline constexpr int kPictureTitleHeight = 18;
// Where the dialog's inside lies in the picture.
inline constexpr QPoint kPictureClientOrigin{1, 1 + kPictureTitleHeight};
QImage portNameDialogPicture();

}  // namespace tolvane
