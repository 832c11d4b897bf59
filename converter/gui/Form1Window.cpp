/*
 * Builds a fixed-size window holding a status label, three group boxes of radio buttons, three
 * check boxes, two bar labels and four push buttons, and keeps them in arrays indexed by the
 * control numbers from Form1Model.h. applyTexts fills captions and tooltips from texts_ and
 * shrinks each row's font until its captions fit. render copies a Form1Model onto the controls
 * with their signals blocked, so that it does not feed back into the converter. connectTo stores
 * the Converter and wires clicks, toggles and quality presses to it; each handler then calls
 * afterEvent, which renders converter_->model() again.
 */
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
  // CustomizeWindowHint drops the default title-bar buttons, so only the title and the close
  // button named here remain.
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
  // The parent's background shows through the label, since it paints none of its own.
  label1_->setAttribute(Qt::WA_TranslucentBackground);

  struct FrameSpec { int n, left, top, width, height; };
  for (auto f : {FrameSpec{3, 120, 1080, 1815, 1215}, FrameSpec{2, 2040, 1080, 1815, 1215},
                 FrameSpec{4, 120, 2400, 5775, 735}}) {
    // frames_ has five slots, but only 2, 3 and 4 are filled; slots 0 and 1 stay null.
    frames_[f.n] = new QGroupBox(this);
    placeTwips(frames_[f.n], f.left, f.top, f.width, f.height);
  }
  // Frame 4 and its three options use the font msSansSerif returns with true as its second
  // argument, unlike the other controls.
  frames_[4]->setFont(msSansSerif(kStandardPoints, true));
  struct OptionSpec { int n, frame, left, top, width; };
  for (auto o : {OptionSpec{Option4, 3, 120, 360, 1215}, OptionSpec{Option5, 3, 120, 600, 1215},
                 OptionSpec{Option6, 3, 120, 840, 1215}, OptionSpec{Option7, 2, 120, 360, 1455},
                 OptionSpec{Option8, 2, 120, 600, 1455}, OptionSpec{Option9, 2, 120, 840, 1455},
                 OptionSpec{Option10, 4, 120, 360, 1695}, OptionSpec{Option11, 4, 2040, 360, 1695},
                 OptionSpec{Option12, 4, 3960, 360, 1455}}) {
    // Each option's parent is its frame, so its position is relative to that frame, and
    // auto-exclusivity groups it only with the other options of the same frame.
    options_[o.n] = new QRadioButton(frames_[o.frame]);
    placeTwips(options_[o.n], o.left, o.top, o.width, 255);
  }
  for (int n : {Option10, Option11, Option12}) {
    options_[n]->setFont(msSansSerif(kStandardPoints, true));
    // A click on a quality option that is already checked emits no toggled signal, but the press
    // still reaches eventFilter and so pressQuality.
    options_[n]->installEventFilter(this);
  }
  struct CheckSpec { int n, top, width; };
  for (auto c : {CheckSpec{Check3, 1440, 1815}, CheckSpec{Check1, 1680, 1935}, CheckSpec{Check2, 1920, 1935}}) {
    checks_[c.n] = new QCheckBox(this);
    placeTwips(checks_[c.n], 3960, c.top, c.width, 255);
  }
  // Check3 starts hidden; render still sets its checked and enabled state.
  checks_[Check3]->setVisible(false);

  balken1_ = new QLabel(this);
  placeTwips(balken1_, 120, 3240, 5775, 375);
  balken1_->setFrameStyle(QFrame::Box | QFrame::Plain);
  balken1_->setAutoFillBackground(true);
  QPalette white = balken1_->palette();
  white.setColor(QPalette::Window, Qt::white);
  balken1_->setPalette(white);
  balken2_ = new QLabel(this);
  // balken2 starts 45 right of and 75 below balken1's corner and is 105 narrower and 135 lower, so
  // it lies inside the box; because it is created later, it is drawn above it.
  placeTwips(balken2_, 165, 3315, 5670, 240);
  balken2_->setAutoFillBackground(true);
  balken1_->hide();
  // Both bars stay hidden until a model makes them visible.
  balken2_->hide();

  struct ButtonSpec { int n, left, top, width, height; };
  for (auto b : {ButtonSpec{Command4, 5760, 0, 255, 255}, ButtonSpec{Command2, 120, 3720, 1695, 375},
                 ButtonSpec{Command3, 2040, 3720, 1935, 375}, ButtonSpec{Command1, 4200, 3720, 1695, 375}}) {
    commands_[b.n] = new QPushButton(this);
    placeTwips(commands_[b.n], b.left, b.top, b.width, b.height);
  }
  // Command4's caption is fixed; applyTexts only gives it a tooltip.
  commands_[Command4]->setText("?");

  QWidget* order[] = {commands_[Command1], options_[Option4],   options_[Option5],   options_[Option6],
                      options_[Option7],   options_[Option8],   options_[Option9],   checks_[Check3],
                      checks_[Check1],     checks_[Check2],     options_[Option10],  options_[Option11],
                      options_[Option12],  commands_[Command2], commands_[Command3], commands_[Command4]};
  // Each pair of neighbours is chained, so the 16 entries take 15 calls, running from Command1 to
  // Command4.
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  commands_[Command1]->setFocus();
}

void Form1Window::applyTexts() {
  // QAbstractButton covers push buttons, radio buttons and check boxes alike; group boxes get a
  // title instead; a missing tooltip leaves the old one in place.
  auto set = [&](QWidget* w, Text caption, std::optional<Text> tooltip) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(qs(texts_(caption)));
    if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(qs(texts_(caption)));
    if (tooltip) w->setToolTip(qs(texts_(*tooltip)));
  };
  // The label's text is the status that showStatus sets, so only its tooltip comes from the texts.
  label1_->setToolTip(qs(texts_(Text::FileToConvertTip)));
  commands_[Command4]->setToolTip(qs(texts_(Text::AboutTip)));
  set(frames_[3], Text::FontResolution, Text::FontResolutionTip);
  set(options_[Option4], Text::Dpi300, Text::Dpi300Tip);
  set(options_[Option5], Text::Dpi600, Text::Dpi600Tip);
  set(options_[Option6], Text::Dpi1200, Text::Dpi1200Tip);
  set(frames_[2], Text::PdfCompatibility, Text::PdfCompatibilityTip);
  set(options_[Option7], Text::Acrobat3, Text::Acrobat3Tip);
  set(options_[Option8], Text::Acrobat4, Text::Acrobat4Tip);
  set(options_[Option9], Text::Acrobat5, Text::Acrobat5Tip);
  set(checks_[Check3], Text::DeletePs, std::nullopt);
  set(checks_[Check1], Text::OpenPdf, Text::OpenPdfTip);
  set(checks_[Check2], Text::AutoRun, Text::AutoRunTip);
  set(frames_[4], Text::Quality, Text::QualityTip);
  set(options_[Option10], Text::QualityLow, Text::QualityTip);
  set(options_[Option11], Text::QualityMedium, Text::QualityTip);
  set(options_[Option12], Text::QualityHigh, Text::QualityTip);
  set(commands_[Command2], Text::Cancel, Text::CancelTip);
  set(commands_[Command3], Text::SaveSettings, Text::SaveSettingsTip);
  set(commands_[Command1], Text::MakePdf, Text::MakePdfTip);
  setWindowTitle(qs(texts_(Text::ConverterTitle)));
  // Each row of like controls at one size at which all their captions fit.
  fitCaptions({commands_[Command1], commands_[Command2], commands_[Command3]}, kStandardPoints);
  // Command4 is fitted on its own, so its size has no effect on the other buttons' font.
  fitCaptions({commands_[Command4]}, kStandardPoints);
  // Both upper frames, their options and the three check boxes share one size.
  fitCaptions({frames_[3], frames_[2], options_[Option4], options_[Option5], options_[Option6], options_[Option7],
               options_[Option8], options_[Option9], checks_[Check3], checks_[Check1], checks_[Check2]},
              kStandardPoints);
  fitCaptions({frames_[4], options_[Option10], options_[Option11], options_[Option12]}, kStandardPoints);
}

void Form1Window::showStatus(const std::string& status) {
  // render calls this on every event, so an unchanged status skips setting and fitting the label
  // again.
  if (status == shownStatus_) return;
  shownStatus_ = status;
  label1_->setText(qs(status));
  // A long path shrinks the status line's font; one too long even then
  // loses its middle.
  if (!fitCaptions({label1_}, kStandardPoints)) label1_->setText(elidedToFit(label1_, qs(status)));
}

// An auto-exclusive button ignores setChecked(false) while it is checked, so exclusivity is turned
// off around each change. For example, with selected = Option5 over Option4..Option6, only Option5
// ends checked; a selected value outside first..last leaves every option unchecked.
void Form1Window::setOptionGroup(int first, int last, int selected) {
  for (int n = first; n <= last; ++n) {
    options_[n]->setAutoExclusive(false);
    options_[n]->setChecked(n == selected);
    options_[n]->setAutoExclusive(true);
  }
}

void Form1Window::render(const Form1Model& m) {
  // Without blocking, setChecked would emit signals that run the converter and afterEvent, and so
  // render again from within render.
  const QSignalBlocker blockers[] = {QSignalBlocker(checks_[Check1]), QSignalBlocker(checks_[Check2]),
                                     QSignalBlocker(checks_[Check3])};
  // Option signals are blocked by hand and released further down, before the buttons' enabled
  // states and the showing of the window.
  for (int n = Option4; n <= Option12; ++n) options_[n]->blockSignals(true);
  showStatus(m.label1);
  balken1_->setVisible(m.balken1Visible);
  balken2_->setVisible(m.balken2Visible);
  // Only the width follows the model; the height stays as build set it.
  balken2_->resize(px(m.balken2Width), balken2_->height());
  QPalette bar = balken2_->palette();
  bar.setColor(QPalette::Window, qcolor(m.balken2Colour));
  balken2_->setPalette(bar);
  checks_[Check1]->setChecked(m.check1);
  checks_[Check2]->setChecked(m.check2);
  checks_[Check3]->setChecked(m.check3);
  checks_[Check1]->setEnabled(m.check1Enabled);
  checks_[Check3]->setEnabled(m.check3Enabled);
  QPalette cap = palette();
  // Red and Black pick fixed colours; any other value takes the window palette's ButtonText
  // colour.
  QColor captionColour = m.check2Caption == CaptionColour::Red     ? qcolor(kPureRed)
                         : m.check2Caption == CaptionColour::Black ? qcolor(kBlack)
                                                                   : palette().color(QPalette::ButtonText);
  cap.setColor(QPalette::WindowText, captionColour);
  // Both roles are set, so the caption takes the colour whichever role the style draws check-box
  // text with.
  cap.setColor(QPalette::ButtonText, captionColour);
  checks_[Check2]->setPalette(cap);
  setOptionGroup(Option4, Option6, m.fontResOption);
  setOptionGroup(Option7, Option9, m.versionOption);
  setOptionGroup(Option10, Option12, m.qualityOption);
  for (int n = Option4; n <= Option12; ++n) options_[n]->blockSignals(false);
  commands_[Command1]->setEnabled(m.command1Enabled);
  commands_[Command2]->setEnabled(m.command2Enabled);
  commands_[Command3]->setEnabled(m.command3Enabled);
  // This only ever shows the window; a model with visible false does not hide it.
  if (m.visible && !isVisible()) show();
  // Any change of the value raises the window once; repeated renders with the same value do
  // nothing.
  if (m.broughtToTop != broughtToTop_) {
    broughtToTop_ = m.broughtToTop;
    // On the offscreen platform the value is recorded, but the window is neither raised nor
    // activated.
    if (QGuiApplication::platformName() != "offscreen") {
      raise();
      activateWindow();
    }
  }
}

void Form1Window::afterEvent() {
  // Before connectTo there is no model to render, so nothing happens.
  if (converter_) render(converter_->model());
}

void Form1Window::connectTo(Converter& c) {
  converter_ = &c;
  for (int n = Command1; n <= Command4; ++n) {
    // n is captured by value, so each button calls its own clickCommand method.
    connect(commands_[n], &QPushButton::clicked, this, [this, n] {
      if (n == Command1) converter_->clickCommand1();
      if (n == Command2) converter_->clickCommand2();
      if (n == Command3) converter_->clickCommand3();
      if (n == Command4) converter_->clickCommand4();
      afterEvent();
    });
  }
  for (int n = Check1; n <= Check3; ++n)
    connect(checks_[n], &QCheckBox::clicked, this, [this, n](bool on) {
      converter_->clickCheck(n, on);
      afterEvent();
    });
  for (int n = Option4; n <= Option12; ++n)
    connect(options_[n], &QRadioButton::toggled, this, [this, n](bool on) {
      // A change inside an exclusive group toggles both the old and the new option; only the one
      // turned on is reported.
      if (!on) return;
      // Options 4 to 9 cover the font-resolution and PDF-version groups; 10 to 12 are quality.
      if (n <= Option9) converter_->selectOption(n);
      else converter_->selectQuality(n);
      afterEvent();
    });
}

bool Form1Window::eventFilter(QObject* watched, QEvent* e) {
  // The press is reported before the release that checks the button, so pressQuality comes before
  // any selectQuality for the same click.
  if (e->type() == QEvent::MouseButtonPress && converter_) {
    for (int n : {Option10, Option11, Option12})
      if (watched == options_[n]) {
        converter_->pressQuality(n);
        afterEvent();
      }
  }
  // The base filter lets the press go on to the radio button, which then handles it as usual.
  return QWidget::eventFilter(watched, e);
}

bool Form1Window::focusNextPrevChild(bool next) {
  if (QWidget* to = nextTabStop(focusWidget(), next)) {
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  // When nextTabStop finds no target, Qt's own chain from build applies.
  return QWidget::focusNextPrevChild(next);
}

void Form1Window::closeEvent(QCloseEvent* e) {
  // The converter is told first; the close is then accepted in every case.
  if (converter_) converter_->closeWindow();
  e->accept();
}

}  // namespace tolvane
