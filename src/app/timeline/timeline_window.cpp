/*
 * Shows the speed series of the open recording in a top-level window. Refresh runs the timeline
 * pass over the engine's marked block, keeps the series, its sampled gap and a whole-series view,
 * and notes the path and size of the recording it read. While the window is shown, a timer calls
 * Follow every 200 ms. Follow gathers the series again when another recording is open and the
 * engine is idle; otherwise it repaints when the bar position moved. Clicks and drags seek to the
 * nearest point, and the wheel zooms around the time under the mouse.
 */
#include "app/timeline/timeline_window.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

#include "app/common/window_placement.h"
#include "core/player/playback_engine.h"
#include "core/recording/source.h"
#include "core/timeline/timeline_pass.h"

namespace wq {

namespace {
const QSize kDefaultSize(900, 300);
const QSize kMinimumSize(360, 160);
// How often the cursor looks for the playback position.
constexpr int kFollowMs = 200;
}  // namespace

TimelineWindow::TimelineWindow(PlaybackEngine& engine, PlaybackHost& host, IniFile& ini,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), m_engine(engine), m_host(host), m_ini(ini) {
  setObjectName(QStringLiteral("SpeedChart"));
  setWindowTitle(QStringLiteral("График скорости"));
  setMinimumSize(kMinimumSize);
  setMouseTracking(false);
  WindowPlacement placement;
  // A stored placement is restored within the minimum size; without one, the window starts at 900
  // x 300.
  if (placement.Read(m_ini, kSection))
    RestorePlacement(*this, placement, kMinimumSize);
  else
    resize(kDefaultSize);
  m_follow = new QTimer(this);
  m_follow->setInterval(kFollowMs);
  connect(m_follow, &QTimer::timeout, this, &TimelineWindow::Follow);
}

TimelineWindow::~TimelineWindow() { PlacementOf(*this).Write(m_ini, kSection); }

void TimelineWindow::Refresh() {
  // A call made while a refresh is under way returns at once, so one refresh never runs inside
  // another.
  if (m_refreshing) return;
  m_refreshing = true;
  RecordingSource& source = m_engine.Source();
  // 0 is passed for an end of the block that carries no mark.
  const std::int32_t start = m_engine.StartMarked() ? m_engine.BlockStart() : 0;
  const std::int32_t end = m_engine.EndMarked() ? m_engine.BlockEnd() : 0;
  const TimelineOutcome outcome = TimelinePass(m_engine, m_host, start, end, m_series);
  // If the pass did not run on an open recording, the old path and size stay. Follow then sees a
  // mismatch and calls Refresh again once the engine is no longer busy. With no recording, the
  // empty path and -1 match what Follow computes, so nothing repeats.
  if (outcome.ran || !source.IsOpen()) {
    m_gathered_path = source.IsOpen() ? source.Path() : std::string();
    m_gathered_size = source.IsOpen() ? source.Size() : -1;
  }
  m_min_gap = SampledGapSeconds(m_series, outcome.stride);
  m_view = TimelineView::Whole(m_series);
  // -1 matches no bar position, so the next Follow takes the current position and repaints.
  m_cursor_unit = -1;
  m_refreshing = false;
  update();
}

std::int64_t TimelineWindow::TimeAt(double x) const {
  return TimelineTimeAt(QRectF(rect()), m_view, x);
}

double TimelineWindow::XOf(std::int64_t seconds) const {
  return TimelineXOf(QRectF(rect()), m_view, seconds);
}

TimelineMarks TimelineWindow::Marks() const {
  TimelineMarks marks;
  marks.min_gap_seconds = m_min_gap;
  // Block marks and the cursor are engine units, mapped to the series' seconds for the painter.
  if (m_engine.StartMarked()) marks.block_start = m_series.SecondsAtUnit(m_engine.BlockStart());
  if (m_engine.EndMarked()) marks.block_end = m_series.SecondsAtUnit(m_engine.BlockEnd());
  marks.cursor = m_series.SecondsAtUnit(m_engine.Bar().position);
  return marks;
}

void TimelineWindow::Follow() {
  RecordingSource& source = m_engine.Source();
  const std::string path = source.IsOpen() ? source.Path() : std::string();
  const std::int64_t size = source.IsOpen() ? source.Size() : -1;
  // A changed recording is not gathered while the engine is busy; the check repeats on each tick.
  if ((path != m_gathered_path || size != m_gathered_size) && !m_engine.Busy()) {
    Refresh();
    return;
  }
  if (m_engine.Bar().position != m_cursor_unit) {
    m_cursor_unit = m_engine.Bar().position;
    update();
  }
}

void TimelineWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_series.Empty()) {
    // An empty series shows only a note, which tells whether a recording is open at all.
    painter.fillRect(rect(), Qt::white);
    painter.drawText(rect(), Qt::AlignCenter,
                     m_engine.Source().IsOpen() ? QStringLiteral("Нет кадров с датой")
                                                : QStringLiteral("Запись не открыта"));
    return;
  }
  PaintTimeline(painter, QRectF(rect()), m_series, m_view, Marks());
}

void TimelineWindow::SeekTo(double x) {
  const SpeedPoint* point = m_series.Nearest(TimeAt(x));
  // Nothing is pressed when no point is near or no recording is open.
  if (point == nullptr || !m_engine.Source().IsOpen()) return;
  m_engine.UnitPress(point->unit);
  // The reset makes the following Follow repaint the cursor at the new position.
  m_cursor_unit = -1;
  Follow();
}

void TimelineWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SeekTo(event->position().x());
}

void TimelineWindow::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) SeekTo(event->position().x());
}

void TimelineWindow::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0 || m_series.Empty()) return;
  // One notch up (delta 120) gives a factor of 0.8, and one notch down gives 1.25. Half a notch up
  // gives about 0.89.
  const double factor = std::pow(0.8, delta / 120.0);
  m_view = m_view.Zoomed(factor, TimeAt(event->position().x()), TimelineView::Whole(m_series));
  update();
}

void TimelineWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The timer runs only while the window is shown; closeEvent stops it.
  m_follow->start();
}

void TimelineWindow::closeEvent(QCloseEvent* event) {
  m_follow->stop();
  // The placement is also written by the destructor.
  PlacementOf(*this).Write(m_ini, kSection);
  event->accept();
  emit Closed();
}

}  // namespace wq
