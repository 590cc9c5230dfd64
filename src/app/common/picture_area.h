#pragma once
// The picture area of a window: paints the finished picture of its
// presentation and reports clicks. What is painted comes from the owner.

#include <QImage>
#include <QWidget>
#include <functional>

namespace wq {

class PictureArea : public QWidget {
  Q_OBJECT

 public:
  /// Gives the picture to paint at (0, 0); called on every paint.
  using PictureSource = std::function<QImage()>;

  explicit PictureArea(QWidget* parent = nullptr);
  void SetPictureSource(PictureSource source) { m_source = std::move(source); }

 signals:
  /// A left click (press and release in the area, not the end of a double click).
  void Clicked();
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  PictureSource m_source;
  bool m_pressed = false;
};

/// The largest side of a picture a window draws: a window stretched beyond
/// every screen must not make the program allocate beyond reason.
inline constexpr int kMaxPictureSide = 8192;

/// A QImage over a core picture of 4-byte pixels (blue, green, red, fourth
/// byte), without copying: valid while the picture's buffer is.
QImage ImageOver(const std::uint8_t* pixels, int width, int height, int stride);

}  // namespace wq
