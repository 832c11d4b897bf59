#pragma once
// Captions that fit their controls. The windows keep their designed geometry,
// but the designed font ("MS Sans Serif") is rarely there and the fonts that
// stand in for it are wider or taller. Where a caption would be cut, or would
// run into a control placed below it, its font shrinks in quarter points
// until the caption fits, measured as the style lays the caption out.
#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

class QLabel;
class QWidget;

namespace tolvane {

// Below this size a caption is no longer readable; fitting stops here.
constexpr double kSmallestCaptionPoints = 6.0;

// The control's caption: a button's or label's text, a group box's title.
QString captionOf(const QWidget* control);

// Where the control may draw its caption, in its own coordinates: the
// style's room for the text inside the control, ending above the top of any
// visible sibling that lies lower and overlaps the control.
QRect captionRoom(const QWidget* control);

// The rectangle the caption takes when drawn in `font`, in the control's
// coordinates; it reaches beyond the room when the caption does not fit.
QRect captionBox(const QWidget* control, const QFont& font);

bool captionFits(const QWidget* control, const QFont& font);
bool captionFits(const QWidget* control);

// Gives every control of the group the same size: the largest, from
// `designedPoints` down in quarter points to kSmallestCaptionPoints, at which
// every caption fits. Each control keeps its other font properties (bold,
// underline). Returns false when even the smallest size does not fit; the
// controls then have the smallest size.
bool fitCaptions(const std::vector<QWidget*>& group, double designedPoints);

// The text with as much of its beginning and end as fits the label in its
// current font, joined by "…"; the text itself when it fits whole.
QString elidedToFit(const QLabel* label, const QString& text);

}  // namespace tolvane
