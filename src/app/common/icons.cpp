/*
 * Paints each icon kind with QPainter onto a transparent pixmap in 16 by 16 coordinates. A normal
 * copy and a double-size copy go into one QIcon, which chooses between them by the size requested.
 */
#include "app/common/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace wq {

namespace {

// Draws on a 16 x 16 grid; `scale` gives the larger pictures.
QPixmap Draw(IconKind kind, int scale) {
  // The pixmap is 16 * scale pixels on each side, and the painter's scale maps the grid onto it,
  // so scale 2 draws the same shapes on 32 by 32.
  QPixmap pixmap(16 * scale, 16 * scale);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  const QColor ink(40, 40, 40);
  const QColor green(30, 130, 40);
  // Every shape is outlined with this ink pen unless a case replaces it; cases that set Qt::NoPen
  // draw their later parts with no outline.
  p.setPen(QPen(ink, 1.0));
  switch (kind) {
    case IconKind::OpenFile: {
      // An open folder.
      p.setBrush(QColor(235, 190, 70));
      // Draws the back of the folder with its tab first, then the lighter front leaning over it.
      p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5),
                               QPointF(13.5, 5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
      p.setBrush(QColor(250, 215, 110));
      p.drawPolygon(QPolygonF(
          {QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
      break;
    }
    case IconKind::OpenDisk: {
      // A memory card with its cut corner and contacts.
      p.setBrush(QColor(70, 110, 190));
      p.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(10.5, 1.5), QPointF(13.5, 4.5),
                               QPointF(13.5, 14.5), QPointF(3.5, 14.5)}));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(240, 200, 60));
      // Draws four contacts two units apart, from x 5 to x 12.2.
      for (int i = 0; i < 4; ++i) p.drawRect(QRectF(5 + 2 * i, 2.5, 1.2, 3));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(5, 8, 7, 4.5));
      break;
    }
    case IconKind::Previous:
      p.setBrush(ink);
      p.drawRect(QRectF(2.5, 3.5, 2, 9));
      p.drawPolygon(QPolygonF({QPointF(13.5, 3.5), QPointF(13.5, 12.5), QPointF(5.5, 8)}));
      break;
    case IconKind::Play:
      p.setPen(QPen(green.darker(130), 1.0));
      p.setBrush(green);
      p.drawPolygon(QPolygonF({QPointF(4, 2.5), QPointF(4, 13.5), QPointF(13.5, 8)}));
      break;
    case IconKind::Pause:
      p.setBrush(ink);
      p.drawRect(QRectF(4, 3, 2.8, 10));
      p.drawRect(QRectF(9.2, 3, 2.8, 10));
      break;
    case IconKind::Stop:
      p.setPen(QPen(QColor(150, 30, 30), 1.0));
      p.setBrush(QColor(200, 50, 50));
      p.drawRect(QRectF(3.5, 3.5, 9, 9));
      break;
    case IconKind::Next:
      p.setBrush(ink);
      p.drawPolygon(QPolygonF({QPointF(2.5, 3.5), QPointF(2.5, 12.5), QPointF(10.5, 8)}));
      p.drawRect(QRectF(11.5, 3.5, 2, 9));
      break;
    case IconKind::Navigator: {
      // A compass rose.
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(50, 80, 200));
      // The blue north half and the red south half meet at the centre line, y 8.
      p.drawPolygon(QPolygonF({QPointF(8, 2.5), QPointF(10, 8), QPointF(6, 8)}));
      p.setBrush(QColor(200, 50, 50));
      p.drawPolygon(QPolygonF({QPointF(8, 13.5), QPointF(10, 8), QPointF(6, 8)}));
      break;
    }
    case IconKind::LiveView: {
      // A video camera.
      p.setBrush(QColor(90, 90, 90));
      p.drawRoundedRect(QRectF(1.5, 4.5, 9, 7), 1.5, 1.5);
      p.drawPolygon(QPolygonF({QPointF(10.5, 8), QPointF(14.5, 5), QPointF(14.5, 11)}));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(220, 40, 40));
      p.drawEllipse(QRectF(3, 6, 2.5, 2.5));
      break;
    }
  }
  return pixmap;
}

}  // namespace

QIcon DrawnIcon(IconKind kind) {
  QIcon icon;
  icon.addPixmap(Draw(kind, 1));
  icon.addPixmap(Draw(kind, 2));
  return icon;
}

}  // namespace wq
