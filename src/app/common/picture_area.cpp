#include "app/common/picture_area.h"

#include <QMouseEvent>
#include <QPainter>

namespace wq {

PictureArea::PictureArea(QWidget* parent) : QWidget(parent) {
  // The picture covers the whole area; black where it does not reach.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage picture = m_source ? m_source() : QImage();
  painter.drawImage(0, 0, picture);
  // Whatever the picture leaves uncovered stays black rather than showing
  // stale pixels.
  const QRegion rest = QRegion(rect()) - QRegion(0, 0, picture.width(), picture.height());
  for (const QRect& r : rest) painter.fillRect(r, Qt::black);
}

void PictureArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_pressed = true;
  QWidget::mousePressEvent(event);
}

void PictureArea::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = m_pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) m_pressed = false;
  if (click) emit Clicked();
  QWidget::mouseReleaseEvent(event);
}

void PictureArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The second press of a double click is no click of its own.
  m_pressed = false;
  emit DoubleClicked();
}

QImage ImageOver(const std::uint8_t* pixels, int width, int height, int stride) {
  if (pixels == nullptr || width <= 0 || height <= 0) return {};
  // Format_RGB32 is 0xffRRGGBB in a 32-bit word: on a little-endian machine
  // exactly the core's byte order blue, green, red, fourth.
  return QImage(pixels, width, height, stride, QImage::Format_RGB32);
}

}  // namespace wq
