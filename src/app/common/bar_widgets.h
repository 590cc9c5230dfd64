#pragma once
// The progress bars of the bottom panel: the main bar `pbAll` and the two
// thin red block bars over it. They only show what the playback engine
// decided and report the mouse; the engine does the moving.

#include <QColor>
#include <QWidget>

namespace wq {

class ProgressBarWidget : public QWidget {
  Q_OBJECT

 public:
  /// `fill` colours the filled part; an invalid colour draws the style's own
  /// progress bar.
  explicit ProgressBarWidget(QColor fill, QWidget* parent = nullptr);

  /// Range 0..maximum and the fill; a position outside is kept inside.
  void SetRange(int maximum, int position);
  int Maximum() const { return m_maximum; }
  int Position() const { return m_position; }

 signals:
  /// A mouse button went down at column `x` of the bar.
  void Pressed(int x, Qt::MouseButton button);
  /// A mouse button came up at column `x` of the bar.
  void Released(int x, Qt::MouseButton button);
  /// The mouse moved over the bar with (or without) the left button held.
  void Dragged(int x, bool left_held);
  /// A right click asks for the bars' popup menu at `global`.
  void ContextMenuAsked(const QPoint& global);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QColor m_fill;
  int m_maximum = 0;
  int m_position = 0;
};

}  // namespace wq
