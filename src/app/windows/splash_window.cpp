/*
 * Builds and paints the round start-up splash. The constructor fixes the window at kSize square,
 * clips it to a circle with a mask and adds a hidden "saving" label. ShowForStart centres the
 * window on the primary screen and blocks the caller in a local event loop for the given time.
 * paintEvent draws the whole face itself, with no images.
 */
#include "app/windows/splash_window.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>

namespace wq {

TSplash::TSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("TSplash"));
  setWindowTitle(QStringLiteral("Start program"));
  setFixedSize(kSize, kSize);
  // The elliptical mask makes everything outside the inscribed circle not part of the window, so
  // the square corners are neither drawn nor clickable.
  setMask(QRegion(0, 0, kSize, kSize, QRegion::Ellipse));
  m_saving = new QLabel(QStringLiteral("Подождите, идет сохранение..."), this);
  m_saving->setObjectName(QStringLiteral("Label1"));
  m_saving->setAlignment(Qt::AlignCenter);
  m_saving->setWordWrap(true);
  m_saving->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 12px;"));
  // Inside the circle: the lower chord at this height is about 150 pixels wide.
  m_saving->setGeometry(35, 162, kSize - 70, 34);
  // It stays hidden until ShowSavingLabel(true) is called.
  m_saving->hide();
}

void TSplash::ShowSavingLabel(bool shown) { m_saving->setVisible(shown); }

void TSplash::ShowForStart(int ms) {
  // With no primary screen the window keeps its current position and is shown anyway.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - QPoint(kSize / 2, kSize / 2));
  }
  show();
  // The local loop keeps painting and other events running while the caller waits. The timer's
  // context is the loop, so its quit reaches this loop only.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void TSplash::paintEvent(QPaintEvent*) {
  // Our own picture: a dark lens with the program's name, a red recording
  // dot and a ring of film frames.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(kSize / 2.0, kSize / 2.0);
  QRadialGradient body(centre, kSize / 2.0, QPointF(kSize * 0.35, kSize * 0.3));
  body.setColorAt(0.0, QColor(70, 110, 170));
  body.setColorAt(0.7, QColor(20, 40, 80));
  body.setColorAt(1.0, QColor(5, 10, 25));
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  p.drawEllipse(QRectF(0, 0, kSize, kSize));

  p.setBrush(QColor(255, 255, 255, 40));
  // 24 steps of 15 degrees cover the full 360. Each small rectangle is placed 6 px inside the top
  // rim and then rotated about the centre.
  for (int i = 0; i < 24; ++i) {
    // save/restore undoes the translate and rotate, so every frame starts from the unrotated
    // painter.
    p.save();
    p.translate(centre);
    p.rotate(i * 15.0);
    p.drawRoundedRect(QRectF(-5, -kSize / 2.0 + 6, 10, 12), 2, 2);
    p.restore();
  }

  QRadialGradient lens(centre - QPointF(0, 18), 46, centre - QPointF(14, 32));
  lens.setColorAt(0.0, QColor(160, 200, 255));
  lens.setColorAt(0.5, QColor(30, 60, 120));
  lens.setColorAt(1.0, QColor(0, 0, 0));
  p.setBrush(lens);
  p.setPen(QPen(QColor(200, 210, 230), 3));
  // The lens sits 18 px above the middle with radius 44, inside its 46 px gradient.
  p.drawEllipse(centre - QPointF(0, 18), 44, 44);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 30, 30));
  p.drawEllipse(centre + QPointF(34, -52), 7, 7);

  QFont font = p.font();
  font.setPixelSize(26);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  // The name band (y 128..162) ends where the saving label begins (y 162).
  p.drawText(QRectF(0, 128, kSize, 34), Qt::AlignCenter, QStringLiteral("WQplay"));
}

}  // namespace wq
