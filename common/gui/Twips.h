#pragma once
// Window geometry in twips: 15 twips make one pixel at 96 dpi.
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QWidget>

namespace tolvane {

inline int px(double twips) { return static_cast<int>(twips / 15.0 + 0.5); }

inline void placeTwips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(QRect(px(left), px(top), px(width), px(height)));
}

// "MS Sans Serif" at the given size; the desktop's sans-serif stands in
// where that font is missing.
QFont msSansSerif(double points, bool bold = false);

// The programs' icon: "PDF" in red on a white sheet.
QIcon tolvaneIcon();

}  // namespace tolvane
