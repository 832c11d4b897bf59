// Fitting captions: the box that fitting measures holds every pixel that a
// caption draws, a group shrinks to one size, a label stays above a lower
// control that overlaps it, and a status line too long for any size loses
// its middle.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "WindowFixture.h"
#include "common/gui/CaptionFit.h"
#include "common/gui/GsDownload2.h"
#include "common/gui/Twips.h"

using namespace tolvane;
using tolvane::test::app;
using tolvane::test::WindowFixture;

namespace {

// The bounding box of the pixels in which the control's rendering changes
// when its caption is drawn invisibly (labels: without their text). The
// controls inside a group box are hidden meanwhile.
QRect drawnCaption(QWidget* w) {
  // Only the direct children that are visible now are hidden, so that their own pixels don't count
  // as the caption's, and only these are shown again afterwards, so a child that was hidden stays
  // hidden.
  std::vector<QWidget*> inside;
  for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isHidden()) inside.push_back(child);
  for (QWidget* child : inside) child->hide();
  QImage with = w->grab().toImage();
  QPalette saved = w->palette();
  QString text;
  // A label loses its text. Any other control keeps its text but draws it with transparent
  // WindowText and ButtonText, so its frame and layout stay the same and only the glyphs vanish.
  if (auto* l = qobject_cast<QLabel*>(w)) {
    text = l->text();
    l->setText("");
  } else {
    QPalette invisible = saved;
    for (auto role : {QPalette::WindowText, QPalette::ButtonText}) invisible.setColor(role, Qt::transparent);
    w->setPalette(invisible);
  }
  QImage without = w->grab().toImage();
  // Text, palette and children are restored before comparing, so the control leaves this function
  // as it came in.
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  w->setPalette(saved);
  for (QWidget* child : inside) child->show();
  QRect drawn;
  // Every differing pixel grows the union. If no pixel differs, drawn stays a null rectangle and
  // the caller's isEmpty check fails.
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (with.pixel(x, y) != without.pixel(x, y)) drawn |= QRect(x, y, 1, 1);
  // The grabbed images count device pixels, so dividing by the ratio gives the widget's
  // coordinates, and toAlignedRect rounds outward. At ratio 2, pixels 10,4 of size 21x9 give 5,2
  // of size 10.5x4.5, then 5,2 of size 11x5.
  qreal scale = with.devicePixelRatio();  // the image's pixels per pixel of the window
  return QRectF(drawn.x() / scale, drawn.y() / scale, drawn.width() / scale, drawn.height() / scale).toAlignedRect();
}

// The captions' font at the given size, bolded on request, with the rest of its properties from
// msSansSerif.
QFont sized(double points, bool bold = false) {
  QFont f = msSansSerif(points);
  f.setBold(bold);
  return f;
}

}  // namespace

TEST(CaptionFit, TheMeasuredBoxHoldsEveryPixelTheCaptionDraws) {
  WindowFixture f;
  f.window->applyTexts();
  GsDownload2 d(f.texts, [](const std::string&) {});
  int checked = 0;
  for (QWidget* window : {static_cast<QWidget*>(f.window.get()), static_cast<QWidget*>(&d)}) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (captionOf(w).isEmpty() || w->isHidden()) continue;
      QRect drawn = drawnCaption(w);
      // Fitting's own measure of the caption in the control's current font. One pixel of slack on
      // each side below allows for rounding between measuring and drawing.
      QRect box = captionBox(w, w->font());
      EXPECT_FALSE(drawn.isEmpty()) << captionOf(w).toStdString();
      EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(drawn))
          << captionOf(w).toStdString() << ": drawn " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
          << drawn.height() << ", measured " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
      ++checked;
    }
  }
  // The sum of both windows' visible captions: a caption added, removed or hidden changes it and
  // makes the check cover something else.
  EXPECT_EQ(checked, 19 + 7) << "every visible caption of both windows";
}

TEST(CaptionFit, AGroupShrinksToTheSizeItsLongestCaptionNeeds) {
  app();
  QWidget window;
  window.resize(400, 100);
  auto* longer = new QPushButton("Einstellungen &Speichern", &window);
  auto* shorter = new QPushButton("&PDF", &window);
  // At 20 points bold, the longer caption is too wide for 129 pixels, which the first check
  // confirms before fitting.
  longer->setGeometry(0, 0, 129, 25);
  shorter->setGeometry(140, 0, 113, 25);
  for (auto* b : {longer, shorter}) b->setFont(sized(20, true));
  EXPECT_FALSE(captionFits(longer));
  EXPECT_TRUE(fitCaptions({longer, shorter}, 20));
  EXPECT_TRUE(captionFits(longer));
  EXPECT_TRUE(captionFits(shorter));
  EXPECT_LT(longer->font().pointSizeF(), 20);
  EXPECT_EQ(shorter->font().pointSizeF(), longer->font().pointSizeF()) << "one size for the group";
  EXPECT_TRUE(shorter->font().bold()) << "the other font properties stay";
  QFont oneStepLarger = longer->font();
  // A size 0.25 points larger must not fit, so the size found is the largest on that step.
  oneStepLarger.setPointSizeF(longer->font().pointSizeF() + 0.25);
  EXPECT_FALSE(captionFits(longer, oneStepLarger)) << "the largest size that fits";
}

TEST(CaptionFit, ACaptionThatNeverFitsEndsAtTheSmallestSize) {
  app();
  QWidget window;
  // Two hundred W's can't fit in 60 pixels at any size, so fitting reports false and the font ends
  // at the smallest size.
  auto* b = new QPushButton(QString(200, 'W'), &window);
  b->setGeometry(0, 0, 60, 25);
  b->setFont(sized(8.25));
  EXPECT_FALSE(fitCaptions({b}, 8.25));
  EXPECT_DOUBLE_EQ(b->font().pointSizeF(), kSmallestCaptionPoints);
}

TEST(CaptionFit, ALabelEndsAboveALowerControlThatOverlapsIt) {
  app();
  QWidget window;
  window.resize(300, 200);
  auto* text = new QLabel(QString("Ein Satz mit vielen Worten, ").repeated(4), &window);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The label covers y 0 to 64. The lower label starts at y 40 and overlaps it in x (150 to 249),
  // so the room ends at 39. Hidden, it gives back 64, that is 0 + 65 - 1.
  text->setGeometry(0, 0, 300, 65);
  auto* below = new QLabel("link", &window);
  below->setGeometry(150, 40, 100, 17);
  text->setFont(sized(9.75));
  EXPECT_EQ(captionRoom(text).bottom(), 39);
  EXPECT_TRUE(fitCaptions({text}, 9.75));
  EXPECT_LE(captionBox(text, text->font()).bottom(), 39);
  below->hide();
  EXPECT_EQ(captionRoom(text).bottom(), 64) << "a hidden control takes no room";
}

TEST(CaptionFit, AStatusLineTooLongForAnySizeLosesItsMiddle) {
  struct Case { std::string name; bool elided; };
  // A path without blanks can't wrap. Emoji are surrogate pairs, and the UTF-16 check below
  // catches an elision that cuts a pair in two.
  std::string noBlanks = "/home/u/" + std::string(400, 'x') + "/Brief.ps";
  std::string emoji;
  for (int i = 0; i < 200; ++i) emoji += "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units each
  for (const Case& c : {Case{"/home/u/Schreibtisch/Brief.ps", false},
                        Case{"/home/u/Schreibtisch/" + std::string(60, 'x') + " Präsentation Müller.ps", false},
                        Case{noBlanks, true}, Case{"/home/u/" + emoji + ".ps", true}}) {
    WindowFixture f("\"" + c.name + "\"");
    QLabel* label1 = f.window->label1();
    // The model's whole text, which a fitting line shows unchanged.
    QString whole = QString::fromStdString(f.converter->model().label1);
    EXPECT_TRUE(captionFits(label1)) << c.name;
    EXPECT_TRUE(label1->text().isValidUtf16()) << c.name;
    EXPECT_EQ(label1->text().contains(QChar(0x2026)), c.elided) << c.name;
    if (!c.elided) {
      EXPECT_EQ(label1->text(), whole);
    } else {
      EXPECT_TRUE(label1->text().startsWith("Bearbeite \"/home/u/")) << label1->text().toStdString();
      EXPECT_TRUE(label1->text().endsWith(".ps\"")) << label1->text().toStdString();
      EXPECT_DOUBLE_EQ(label1->font().pointSizeF(), kSmallestCaptionPoints);
    }
  }
}

TEST(CaptionFit, AShortStatusLineKeepsTheDesignedSize) {
  // A short line fits at 8.25 points, so fitting keeps the designed size and never shrinks it.
  WindowFixture f("\"/h/a.ps\"");
  EXPECT_DOUBLE_EQ(f.window->label1()->font().pointSizeF(), 8.25);
}

TEST(CaptionFit, TheStatusLineShowsMarkupInAFileNameAsItIs) {
  WindowFixture f;
  Form1Model m = f.converter->model();
  m.label1 = "<b>Brief</b>.pdf wurde erstellt";
  f.window->render(m);
  QLabel* label1 = f.window->label1();
  // The width of the raw string, tags included. Obeyed markup would draw only a bold "Brief",
  // which is narrower, so within 3 pixels of this width means the tags were drawn as text.
  int asText = QFontMetrics(label1->font(), label1).horizontalAdvance(QString::fromStdString(m.label1));
  EXPECT_NEAR(drawnCaption(label1).width(), asText, 3) << "the tags are shown, not obeyed";
}
