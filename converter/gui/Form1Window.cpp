#include "Form1Window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "common/gui/CaptionFit.h"
#include "common/gui/TabStops.h"
#include "common/gui/Twips.h"
#include "converter/Converter.h"

namespace tolvane {

namespace {
constexpr double kStandardPoints = 8.25;  // the window's standard font, and Frame4's
QColor qcolor(Rgb c) { return QColor(c.r, c.g, c.b); }
QString qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

Form1Window::Form1Window(const Texte1& texts) : texts_(texts) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(px(6030), px(4200));
  setWindowIcon(tolvaneIcon());
  setFont(msSansSerif(kStandardPoints));
  build();
}

void Form1Window::build() {
  label1_ = new QLabel(this);
  placeTwips(label1_, 120, 120, 5535, 735);
  label1_->setTextFormat(Qt::PlainText);  // a file name is never markup
  label1_->setWordWrap(true);
  label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette blue = label1_->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  label1_->setPalette(blue);
  label1_->setAttribute(Qt::WA_TranslucentBackground);

  struct FrameSpec { int n, left, top, width, height; };
  for (auto f : {FrameSpec{3, 120, 1080, 1815, 1215}, FrameSpec{2, 2040, 1080, 1815, 1215},
                 FrameSpec{4, 120, 2400, 5775, 735}}) {
    frames_[f.n] = new QGroupBox(this);
    placeTwips(frames_[f.n], f.left, f.top, f.width, f.height);
  }
  frames_[4]->setFont(msSansSerif(kStandardPoints, true));
  struct OptionSpec { int n, frame, left, top, width; };
  for (auto o : {OptionSpec{4, 3, 120, 360, 1215}, OptionSpec{5, 3, 120, 600, 1215}, OptionSpec{6, 3, 120, 840, 1215},
                 OptionSpec{7, 2, 120, 360, 1455}, OptionSpec{8, 2, 120, 600, 1455}, OptionSpec{9, 2, 120, 840, 1455},
                 OptionSpec{10, 4, 120, 360, 1695}, OptionSpec{11, 4, 2040, 360, 1695},
                 OptionSpec{12, 4, 3960, 360, 1455}}) {
    options_[o.n] = new QRadioButton(frames_[o.frame]);
    placeTwips(options_[o.n], o.left, o.top, o.width, 255);
  }
  for (int n : {10, 11, 12}) {
    options_[n]->setFont(msSansSerif(kStandardPoints, true));
    options_[n]->installEventFilter(this);
  }
  struct CheckSpec { int n, top, width; };
  for (auto c : {CheckSpec{3, 1440, 1815}, CheckSpec{1, 1680, 1935}, CheckSpec{2, 1920, 1935}}) {
    checks_[c.n] = new QCheckBox(this);
    placeTwips(checks_[c.n], 3960, c.top, c.width, 255);
  }
  checks_[3]->setVisible(false);

  balken1_ = new QLabel(this);
  placeTwips(balken1_, 120, 3240, 5775, 375);
  balken1_->setFrameStyle(QFrame::Box | QFrame::Plain);
  balken1_->setAutoFillBackground(true);
  QPalette white = balken1_->palette();
  white.setColor(QPalette::Window, Qt::white);
  balken1_->setPalette(white);
  balken2_ = new QLabel(this);
  placeTwips(balken2_, 165, 3315, 5670, 240);
  balken2_->setAutoFillBackground(true);
  balken1_->hide();
  balken2_->hide();

  struct ButtonSpec { int n, left, top, width, height; };
  for (auto b : {ButtonSpec{4, 5760, 0, 255, 255}, ButtonSpec{2, 120, 3720, 1695, 375},
                 ButtonSpec{3, 2040, 3720, 1935, 375}, ButtonSpec{1, 4200, 3720, 1695, 375}}) {
    commands_[b.n] = new QPushButton(this);
    placeTwips(commands_[b.n], b.left, b.top, b.width, b.height);
  }
  commands_[4]->setText("?");

  QWidget* order[] = {commands_[1], options_[4],  options_[5],  options_[6],  options_[7], options_[8],
                      options_[9],  checks_[3],   checks_[1],   checks_[2],   options_[10], options_[11],
                      options_[12], commands_[2], commands_[3], commands_[4]};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  commands_[1]->setFocus();
}

void Form1Window::applyTexts() {
  auto set = [&](QWidget* w, Text caption, std::optional<Text> tooltip) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(qs(texts_(caption)));
    if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(qs(texts_(caption)));
    if (tooltip) w->setToolTip(qs(texts_(*tooltip)));
  };
  label1_->setToolTip(qs(texts_(Text::FileToConvertTip)));
  commands_[4]->setToolTip(qs(texts_(Text::AboutTip)));
  set(frames_[3], Text::FontResolution, Text::FontResolutionTip);
  set(options_[4], Text::Dpi300, Text::Dpi300Tip);
  set(options_[5], Text::Dpi600, Text::Dpi600Tip);
  set(options_[6], Text::Dpi1200, Text::Dpi1200Tip);
  set(frames_[2], Text::PdfCompatibility, Text::PdfCompatibilityTip);
  set(options_[7], Text::Acrobat3, Text::Acrobat3Tip);
  set(options_[8], Text::Acrobat4, Text::Acrobat4Tip);
  set(options_[9], Text::Acrobat5, Text::Acrobat5Tip);
  set(checks_[3], Text::DeletePs, std::nullopt);
  set(checks_[1], Text::OpenPdf, Text::OpenPdfTip);
  set(checks_[2], Text::AutoRun, Text::AutoRunTip);
  set(frames_[4], Text::Quality, Text::QualityTip);
  set(options_[10], Text::QualityLow, Text::QualityTip);
  set(options_[11], Text::QualityMedium, Text::QualityTip);
  set(options_[12], Text::QualityHigh, Text::QualityTip);
  set(commands_[2], Text::Cancel, Text::CancelTip);
  set(commands_[3], Text::SaveSettings, Text::SaveSettingsTip);
  set(commands_[1], Text::MakePdf, Text::MakePdfTip);
  setWindowTitle(qs(texts_(Text::ConverterTitle)));
  // Each row of like controls at one size at which all their captions fit.
  fitCaptions({commands_[1], commands_[2], commands_[3]}, kStandardPoints);
  fitCaptions({commands_[4]}, kStandardPoints);
  fitCaptions({frames_[3], frames_[2], options_[4], options_[5], options_[6], options_[7], options_[8], options_[9],
               checks_[3], checks_[1], checks_[2]},
              kStandardPoints);
  fitCaptions({frames_[4], options_[10], options_[11], options_[12]}, kStandardPoints);
}

void Form1Window::showStatus(const std::string& status) {
  if (status == shownStatus_) return;
  shownStatus_ = status;
  label1_->setText(qs(status));
  // A long path shrinks the status line's font; one too long even then
  // loses its middle.
  if (!fitCaptions({label1_}, kStandardPoints)) label1_->setText(elidedToFit(label1_, qs(status)));
}

void Form1Window::setOptionGroup(int first, int last, int selected) {
  for (int n = first; n <= last; ++n) {
    options_[n]->setAutoExclusive(false);
    options_[n]->setChecked(n == selected);
    options_[n]->setAutoExclusive(true);
  }
}

void Form1Window::render(const Form1Model& m) {
  const QSignalBlocker blockers[] = {QSignalBlocker(checks_[1]), QSignalBlocker(checks_[2]),
                                     QSignalBlocker(checks_[3])};
  for (int n = 4; n <= 12; ++n) options_[n]->blockSignals(true);
  showStatus(m.label1);
  balken1_->setVisible(m.balken1Visible);
  balken2_->setVisible(m.balken2Visible);
  balken2_->resize(px(m.balken2Width), balken2_->height());
  QPalette bar = balken2_->palette();
  bar.setColor(QPalette::Window, qcolor(m.balken2Colour));
  balken2_->setPalette(bar);
  checks_[1]->setChecked(m.check1);
  checks_[2]->setChecked(m.check2);
  checks_[3]->setChecked(m.check3);
  checks_[1]->setEnabled(m.check1Enabled);
  checks_[3]->setEnabled(m.check3Enabled);
  QPalette cap = palette();
  QColor captionColour = m.check2Caption == CaptionColour::Red     ? qcolor(kPureRed)
                         : m.check2Caption == CaptionColour::Black ? qcolor(kBlack)
                                                                   : palette().color(QPalette::ButtonText);
  cap.setColor(QPalette::WindowText, captionColour);
  cap.setColor(QPalette::ButtonText, captionColour);
  checks_[2]->setPalette(cap);
  setOptionGroup(4, 6, m.fontResOption);
  setOptionGroup(7, 9, m.versionOption);
  setOptionGroup(10, 12, m.qualityOption);
  for (int n = 4; n <= 12; ++n) options_[n]->blockSignals(false);
  commands_[1]->setEnabled(m.command1Enabled);
  commands_[2]->setEnabled(m.command2Enabled);
  commands_[3]->setEnabled(m.command3Enabled);
  if (m.visible && !isVisible()) show();
  if (m.broughtToTop != broughtToTop_) {
    broughtToTop_ = m.broughtToTop;
    if (QGuiApplication::platformName() != "offscreen") {
      raise();
      activateWindow();
    }
  }
}

void Form1Window::afterEvent() {
  if (converter_) render(converter_->model());
}

void Form1Window::connectTo(Converter& c) {
  converter_ = &c;
  for (int n = 1; n <= 4; ++n) {
    connect(commands_[n], &QPushButton::clicked, this, [this, n] {
      if (n == 1) converter_->clickCommand1();
      if (n == 2) converter_->clickCommand2();
      if (n == 3) converter_->clickCommand3();
      if (n == 4) converter_->clickCommand4();
      afterEvent();
    });
  }
  for (int n = 1; n <= 3; ++n)
    connect(checks_[n], &QCheckBox::clicked, this, [this, n](bool on) {
      converter_->clickCheck(n, on);
      afterEvent();
    });
  for (int n = 4; n <= 12; ++n)
    connect(options_[n], &QRadioButton::toggled, this, [this, n](bool on) {
      if (!on) return;
      if (n <= 9) converter_->selectOption(n);
      else converter_->selectQuality(n);
      afterEvent();
    });
}

bool Form1Window::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress && converter_) {
    for (int n : {10, 11, 12})
      if (watched == options_[n]) {
        converter_->pressQuality(n);
        afterEvent();
      }
  }
  return QWidget::eventFilter(watched, e);
}

bool Form1Window::focusNextPrevChild(bool next) {
  if (QWidget* to = nextTabStop(focusWidget(), next)) {
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void Form1Window::closeEvent(QCloseEvent* e) {
  if (converter_) converter_->closeWindow();
  e->accept();
}

}  // namespace tolvane
