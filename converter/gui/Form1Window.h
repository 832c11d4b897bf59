#pragma once
// The converter window: shows a Form1Model and passes the user's actions to
// the Converter.
#include <QWidget>
#include <string>

#include "common/Texte1.h"
#include "converter/Form1Model.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tolvane {

class Converter;

class Form1Window : public QWidget {
 public:
  explicit Form1Window(const Texte1& texts);
  void applyTexts();
  void render(const Form1Model& m);
  void connectTo(Converter& converter);

  // Controls by their names, for tests and screenshots.
  QPushButton* command(int n) const { return commands_[n]; }
  QRadioButton* option(int n) const { return options_[n]; }
  QCheckBox* check(int n) const { return checks_[n]; }
  QLabel* label1() const { return label1_; }
  QLabel* balken(int n) const { return n == 1 ? balken1_ : balken2_; }

 protected:
  void closeEvent(class QCloseEvent* e) override;
  bool eventFilter(QObject* watched, class QEvent* e) override;
  // Tab enters an option group at its selected option.
  bool focusNextPrevChild(bool next) override;

 private:
  void build();
  void setOptionGroup(int first, int last, int selected);
  void afterEvent();
  void showStatus(const std::string& status);

  const Texte1& texts_;
  Converter* converter_ = nullptr;
  int broughtToTop_ = 0;
  std::string shownStatus_;
  QLabel *label1_ = nullptr, *balken1_ = nullptr, *balken2_ = nullptr;
  QGroupBox* frames_[5] = {};
  QRadioButton* options_[Option12 + 1] = {};
  QCheckBox* checks_[Check3 + 1] = {};
  QPushButton* commands_[Command4 + 1] = {};
};

}  // namespace tolvane
