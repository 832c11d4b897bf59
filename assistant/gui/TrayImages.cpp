/*
 * Paints each tray image onto a transparent 16 x 16 ARGB image: the blink ground first, then the
 * logo, then for busy frames a bar with a moving light block.
 */
#include "TrayImages.h"

#include <QFont>
#include <QPainter>

namespace tolvane {

namespace {

void drawLogo(QPainter& p) {
  QFont f;
  f.setBold(true);
  f.setPixelSize(9);
  p.setFont(f);
  p.setPen(QColor(0xFF, 0, 0));
  p.drawText(QRect(0, -1, 8, 10), Qt::AlignCenter, "T");
  p.setPen(QColor(0, 0, 0xFF));
  p.drawText(QRect(7, -1, 9, 10), Qt::AlignCenter, "v");
  // "1.1" in black pixels on the right-hand lower half.
  p.setPen(Qt::black);
  for (int x : {8, 12}) p.drawLine(x, 8, x, 11);
  p.drawPoint(10, 11);
}

}  // namespace

QImage trayImage(TrayImage which) {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  if (which.set == TrayImage::Blink)
    p.fillRect(img.rect(), which.index == 0 ? QColor(0xFF, 0xFF, 0x00) : QColor(0x90, 0xEE, 0x90));
  drawLogo(p);
  if (which.set == TrayImage::Busy) {
    p.fillRect(QRect(0, 13, 16, 3), QColor(0x00, 0x64, 0x00));
    // Frame indices 0 to 4 put the 4-pixel block at x = 0, 3, 6, 9 and 12, so the last frame
    // covers x = 12 to 15.
    p.fillRect(QRect(which.index * 3, 13, 4, 3), QColor(0x90, 0xEE, 0x90));
  }
  return img;
}

QIcon trayIcon(TrayImage which) { return QIcon(QPixmap::fromImage(trayImage(which))); }

}  // namespace tolvane
