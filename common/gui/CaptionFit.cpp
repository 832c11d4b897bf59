/*
 * Measures where a control's caption is drawn and where it may be drawn, and shrinks fonts until
 * the first lies inside the second. captionOf picks the text, captionRoom the allowed rectangle
 * and textBox the drawn one, each by control kind; captionFits compares the two. fitCaptions steps
 * one shared point size down for a whole group, while elidedToFit keeps the label's font and
 * shortens its text by a binary search.
 */
#include "CaptionFit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextOption>
#include <cmath>

namespace tolvane {

namespace {

// From the 9.75 points of the download window, fifteen steps reach kSmallestCaptionPoints.
constexpr double kStep = 0.25;

QStyleOptionButton buttonOption(const QAbstractButton* b) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  if (auto* p = qobject_cast<const QPushButton*>(b)) {
    // The default and auto-default features go into the option so that the contents rectangle is
    // the one the style uses for such a button.
    if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
  }
  return opt;
}

// The room of a button's text, as the style hands it to the label's drawing.
QRect buttonTextRoom(const QAbstractButton* b) {
  // Any other button, such as a tool button, is measured with the push button's contents
  // rectangle.
  QStyle::SubElement e = qobject_cast<const QCheckBox*>(b)      ? QStyle::SE_CheckBoxContents
                         : qobject_cast<const QRadioButton*>(b) ? QStyle::SE_RadioButtonContents
                                                                : QStyle::SE_PushButtonContents;
  QStyleOptionButton opt = buttonOption(b);
  return b->style()->subElementRect(e, &opt, b);
}

QStyleOptionGroupBox groupBoxOption(const QGroupBox* g, const QFont& font) {
  QStyleOptionGroupBox opt;
  opt.initFrom(g);
  // The metrics come from the candidate font, not the widget's own, so the label rectangle
  // reflects the size being tried.
  opt.fontMetrics = QFontMetrics(font, g);
  opt.text = g->title();
  opt.lineWidth = 1;
  opt.textAlignment = g->alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame;
  // The label subcontrol is asked for only when there is a title to place.
  if (!g->title().isEmpty()) opt.subControls |= QStyle::SC_GroupBoxLabel;
  if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
  return opt;
}

// The box of a label's text: plain text as the style draws it, rich text
// (the links) as the label's text document lays it out.
QRect labelTextBox(const QLabel* l, const QFont& font, const QString& text, const QRect& room) {
  // AutoText counts as rich only when Qt's markup guess says so, as for the label's own drawing.
  bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  int wrap = l->wordWrap() ? Qt::TextWordWrap : 0;
  if (!rich) return QFontMetrics(font, l).boundingRect(room, static_cast<int>(l->alignment()) | wrap, text);
  QTextDocument doc;
  doc.documentLayout()->setPaintDevice(const_cast<QLabel*>(l));  // the label's resolution, as it draws
  doc.setDefaultFont(font);
  doc.setDocumentMargin(0);
  QTextOption option(l->alignment());
  option.setWrapMode(l->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
  doc.setDefaultTextOption(option);
  doc.setHtml(text);
  // Without word wrap no width is set, so each line keeps its natural width and idealWidth gives
  // the widest.
  if (l->wordWrap()) doc.setTextWidth(room.width());
  QSize used(static_cast<int>(std::ceil(doc.idealWidth())), static_cast<int>(std::ceil(doc.size().height())));
  // The box starts at the room's top-left whatever the alignment, so only its size decides whether
  // it fits.
  return QRect(room.topLeft(), used);
}

QRect textBox(const QWidget* control, const QFont& font, const QString& text) {
  // An empty caption gives an empty rectangle, which captionFits counts as fitting.
  if (text.isEmpty()) return {};
  QRect room = captionRoom(control);
  if (auto* l = qobject_cast<const QLabel*>(control)) return labelTextBox(l, font, text, room);
  if (auto* g = qobject_cast<const QGroupBox*>(control)) {
    QStyleOptionGroupBox opt = groupBoxOption(g, font);
    return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
  }
  // TextShowMnemonic measures an ampersand as the mnemonic mark it is drawn as, not as a
  // character.
  int align = qobject_cast<const QPushButton*>(control) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
  return QFontMetrics(font, control).boundingRect(room, align | Qt::TextShowMnemonic, text);
}

// The bottom edge that a control's caption must stay above: the top of a
// lower sibling that overlaps the control, in the control's coordinates.
int roomBottom(const QWidget* control, int bottom) {
  const QWidget* parent = control->parentWidget();
  if (!parent) return bottom;
  QRect mine = control->geometry();
  for (const QObject* o : parent->children()) {
    auto* sibling = qobject_cast<const QWidget*>(o);
    if (!sibling || sibling == control || sibling->isHidden() || sibling->isWindow()) continue;
    QRect theirs = sibling->geometry();
    // A control at y = 100 with an overlapping sibling at y = 120 gets bottom 19, one pixel above
    // that sibling.
    if (theirs.top() > mine.top() && theirs.intersects(mine)) bottom = std::min(bottom, theirs.top() - mine.top() - 1);
  }
  return bottom;
}

}  // namespace

QString captionOf(const QWidget* control) {
  if (auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
  if (auto* g = qobject_cast<const QGroupBox*>(control)) return g->title();
  if (auto* l = qobject_cast<const QLabel*>(control)) return l->text();
  return {};
}

QRect captionRoom(const QWidget* control) {
  QRect room = control->rect();
  if (auto* b = qobject_cast<const QAbstractButton*>(control)) room = buttonTextRoom(b);
  if (auto* l = qobject_cast<const QLabel*>(control)) room = l->contentsRect();
  // A group box returns here, so siblings below it never cut its room; only its own visible
  // children do.
  if (qobject_cast<const QGroupBox*>(control)) {
    // The title stays above the controls inside the frame.
    for (const QObject* o : control->children())
      if (auto* child = qobject_cast<const QWidget*>(o); child && !child->isHidden())
        room.setBottom(std::min(room.bottom(), child->geometry().top() - 1));
    return room;
  }
  room.setBottom(roomBottom(control, room.bottom()));
  return room;
}

QRect captionBox(const QWidget* control, const QFont& font) { return textBox(control, font, captionOf(control)); }

bool captionFits(const QWidget* control, const QFont& font) {
  QRect box = captionBox(control, font);
  return box.isEmpty() || captionRoom(control).contains(box);
}

bool captionFits(const QWidget* control) { return captionFits(control, control->font()); }

bool fitCaptions(const std::vector<QWidget*>& group, double designedPoints) {
  auto fontAt = [](const QWidget* w, double points) {
    QFont f = w->font();
    f.setPointSizeF(points);
    return f;
  };
  double points = designedPoints;
  auto allFit = [&] {
    for (const QWidget* w : group)
      if (!captionFits(w, fontAt(w, points))) return false;
    return true;
  };
  bool fits = allFit();
  // The small tolerance lets the last step land on kSmallestCaptionPoints even when designedPoints
  // is not exactly representable.
  while (!fits && points - kStep >= kSmallestCaptionPoints - 1e-9) {
    points -= kStep;
    fits = allFit();
  }
  // The size is applied whether or not it fit: the designed size, the largest that fit, or the
  // smallest tried.
  for (QWidget* w : group) w->setFont(fontAt(w, points));
  return fits;
}

QString elidedToFit(const QLabel* label, const QString& text) {
  QRect room = captionRoom(label);
  // Each candidate is measured in the label's current font; an empty candidate counts as fitting.
  auto fits = [&](const QString& t) { return t.isEmpty() || room.contains(textBox(label, label->font(), t)); };
  if (fits(text)) return text;
  // Kept characters from both ends, never half of a surrogate pair.
  auto shortened = [&](qsizetype kept) {
    // An odd count gives the extra character to the head: kept 5 gives head 3, tail 2. A dropped
    // half pair can leave one fewer.
    qsizetype head = kept - kept / 2, tail = kept / 2;
    if (head > 0 && text[head - 1].isHighSurrogate()) --head;
    if (tail > 0 && text[text.size() - tail].isLowSurrogate()) --tail;
    return text.left(head) + QChar(0x2026) + text.right(tail);
  };
  // Keeping every character plus "…" is not tried, since the whole text has already failed; when
  // not even "…" alone fits, low stays 0 and "…" is returned.
  qsizetype low = 0, high = text.size() - 1;  // the most kept that fits lies in [low, high]
  while (low < high) {
    // Rounding mid up makes low = mid move forward, so the loop always ends.
    qsizetype mid = (low + high + 1) / 2;
    if (fits(shortened(mid))) low = mid;
    else high = mid - 1;
  }
  return shortened(low);
}

}  // namespace tolvane
