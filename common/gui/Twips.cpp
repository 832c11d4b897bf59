/*
 * Gives the programs their font and their icon: the font is asked for by family, with a sans-serif
 * hint to fall back on, and the icon is drawn at 16, 32 and 48 pixels into one QIcon.
 */
#include "Twips.h"

#include <QPainter>
#include <QPixmap>

namespace tolvane {

QFont msSansSerif(double points, bool bold) {
  QFont f("MS Sans Serif");
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

QIcon tolvaneIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    // The sheet is three quarters wide with one eighth left on each side; at 16 pixels it is
    // drawRect(2, 0, 11, 15).
    p.drawRect(size / 8, 0, size * 3 / 4 - 1, size - 1);
    QFont f;
    f.setBold(true);
    f.setPixelSize(size * 5 / 16);
    p.setFont(f);
    p.setPen(QColor(0xC0, 0, 0));
    p.drawText(QRect(0, size / 4, size, size / 2), Qt::AlignCenter, "PDF");
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace tolvane
