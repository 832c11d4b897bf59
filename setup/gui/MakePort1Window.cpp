/*
 * Builds the MakePort1 window at fixed pixel places: two wrapped bold labels, the picture of the
 * port dialog, three buttons and an arrow widget raised above the rest. Each button first calls
 * its handler on the MakePort1 logic; "Fertig" then accepts and the cancel button rejects. Escape
 * and the close button go through reject(), which tells the logic before the dialog closes.
 * Captions are shrunk to fit only after every control has its place.
 */
#include "MakePort1Window.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "PortNameDialog.h"
#include "common/gui/CaptionFit.h"
#include "common/gui/Twips.h"

namespace tolvane {

namespace {

constexpr double kStandardPoints = 8.25;  // the window's font, the buttons'
constexpr double kLabelPoints = 9.75;

// The arrow drawn over the picture: a widget of its own above the others,
// covering only the arrow's box, that lets every click through.
class Arrow : public QWidget {
 public:
  explicit Arrow(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    QRect box;
    // The widget's box is the union of the lines' bounding boxes, grown on each side by half the
    // pen width plus one pixel so the round caps are not cut off; with a width of 5 that is 3
    // pixels.
    for (const QLine& l : MakePort1Window::kArrow) box |= QRect(l.p1(), l.p2()).normalized();
    int half = MakePort1Window::kArrowWidth / 2 + 1;
    setGeometry(box.adjusted(-half, -half, half, half));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The lines are given in window coordinates, so the painter is shifted back by the widget's
    // own position.
    p.translate(-pos());
    p.setPen(QPen(Qt::black, MakePort1Window::kArrowWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QLine& l : MakePort1Window::kArrow) p.drawLine(l);
  }
};

QLabel* boldLabel(QWidget* parent, const char* text, QRect place) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setTextFormat(Qt::PlainText);
  l->setFont(msSansSerif(kLabelPoints, true));
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setGeometry(place);
  return l;
}

}  // namespace

MakePort1Window::MakePort1Window(MakePort1& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  // A sizable window with minimise, maximise and close buttons; the
  // controls keep their places.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(kCaption);
  setWindowIcon(tolvaneIcon());
  setFont(msSansSerif(kStandardPoints));
  resize(574, 212);

  label1_ = boldLabel(this, kLabel1Text, QRect(16, 8, 513, 33));
  image1_ = new QLabel(this);
  image1_->setGeometry(240, 56, 327, 93);
  image1_->setPixmap(QPixmap::fromImage(portNameDialogPicture()));
  label2_ = boldLabel(this, kLabel2Text, QRect(16, 96, 177, 81));

  struct ButtonSpec { int n; const char* text; QRect place; };
  for (const auto& b : {ButtonSpec{1, "Hinzufügen", QRect(16, 56, 105, 25)},
                        ButtonSpec{2, "Fertig", QRect(16, 176, 105, 25)},
                        ButtonSpec{3, "Installation abbrechen", QRect(424, 176, 137, 25)}}) {
    // Buttons are kept by their numbers 1 to 3, leaving slot 0 null, so command(n) takes the same
    // numbers as the buttons.
    commands_[b.n] = new QPushButton(QString::fromUtf8(b.text), this);
    commands_[b.n]->setGeometry(b.place);
  }
  (new Arrow(this))->raise();

  connect(commands_[1], &QPushButton::clicked, this, [this] { logic_.clickCommand1(); });
  connect(commands_[2], &QPushButton::clicked, this, [this] {
    logic_.clickCommand2();
    done(QDialog::Accepted);
  });
  connect(commands_[3], &QPushButton::clicked, this, [this] {
    logic_.clickCommand3();
    done(QDialog::Rejected);
  });
  // Both labels at one size at which each fits above what lies below it.
  fitCaptions({label1_, label2_}, kLabelPoints);
  // The buttons are fitted at the window's standard size, apart from the labels, which use the
  // larger label size.
  fitCaptions({commands_[1], commands_[2], commands_[3]}, kStandardPoints);
  commands_[1]->setFocus();
}

// The logic hears of the close before QDialog::reject ends the modal loop, so outcome() can read
// it afterwards.
void MakePort1Window::reject() {
  logic_.closeWindow();
  QDialog::reject();
}

}  // namespace tolvane
