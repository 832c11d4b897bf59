#pragma once
// The window MakePort1: tells the user to add the port through the port
// dialog, with a picture of that dialog and an arrow to its text field; its
// buttons are handled by a MakePort1.
#include <QDialog>
#include <QLine>
#include <array>

#include "setup/MakePort1.h"

class QLabel;
class QPushButton;

namespace tolvane {

class MakePort1Window : public QDialog {
 public:
  // The window's caption: the monitor whose dialog it explains.
  static constexpr const char* kCaption = "Local Port";
  static constexpr const char* kLabel1Text = "Klicken Sie auf 'Hinzufügen' damit untenstehendes Fenster erscheint!";
  static constexpr const char* kLabel2Text =
      "Klicken Sie dann mit der rechten Maustaste in das Feld un wählen Sie \"Einfügen\"!";
  // The three 5-pixel lines of the arrow, from the lower label to the text
  // field in the picture; its point lies at 320, 128.
  static constexpr std::array<QLine, 3> kArrow{QLine(252, 180, 316, 132), QLine(320, 128, 304, 128),
                                               QLine(320, 128, 320, 144)};
  static constexpr int kArrowWidth = 5;

  explicit MakePort1Window(MakePort1& logic, QWidget* parent = nullptr);

  // How the window was left (the close button counts as "Fertig").
  MakePortOutcome outcome() const { return logic_.outcome().value_or(MakePortOutcome::Done); }

  // Controls by their names, for tests and screenshots.
  QLabel* label(int n) const { return n == 1 ? label1_ : label2_; }
  QLabel* image1() const { return image1_; }
  QPushButton* command(int n) const { return commands_[n]; }

 protected:
  // Escape and the close button.
  void reject() override;

 private:
  MakePort1& logic_;
  QLabel *label1_ = nullptr, *label2_ = nullptr, *image1_ = nullptr;
  QPushButton* commands_[4] = {};
};

}  // namespace tolvane
