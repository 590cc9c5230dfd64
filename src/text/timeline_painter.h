#pragma once
// Draws the speed timeline of a recording with QPainter: the speed line in
// km/h over a light grid with the hours on the time axis, the gaps where no
// frame was recorded, each cause of recording as a coloured band with its
// legend, the block marks and the playback cursor. The program's window and
// the evidence report draw through the same code.

#include <QColor>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/timeline/speed_series.h"

class QPainter;

namespace wq {

/// The stretch of time shown, [from, to) in seconds since 2000.
struct TimelineView {
  std::int64_t from = 0;
  std::int64_t to = 1;

  /// The whole series (a view of one second for an empty one).
  static TimelineView Whole(const SpeedSeries& series);
  /// The view `factor` times as long (below 1 zooms in) around `anchor`,
  /// which keeps its place; never shorter than 10 s nor beyond `whole`.
  TimelineView Zoomed(double factor, std::int64_t anchor, const TimelineView& whole) const;
};

/// What is drawn besides the series, in seconds since 2000.
struct TimelineMarks {
  std::optional<std::int64_t> block_start;
  std::optional<std::int64_t> block_end;
  std::optional<std::int64_t> cursor;
  /// The seconds a gap must exceed (a sampled series sets it).
  std::int64_t min_gap_seconds = 0;
};

/// The colour of a cause's band.
QColor CauseColour(int cause);
/// The cause's word as the program shows it, without padding blanks.
QString CauseLegendName(int cause);

/// The rectangle inside `area` that holds the plot (axes and legend outside).
QRectF TimelinePlotRect(const QRectF& area);
/// The time at column `x` of a plot drawn into `area`, within the view.
std::int64_t TimelineTimeAt(const QRectF& area, const TimelineView& view, double x);
/// The column of time `seconds` in a plot drawn into `area`.
double TimelineXOf(const QRectF& area, const TimelineView& view, std::int64_t seconds);

/// Draws the timeline of `series` over `view` into `area` (white ground).
void PaintTimeline(QPainter& painter, const QRectF& area, const SpeedSeries& series,
                   const TimelineView& view, const TimelineMarks& marks);

}  // namespace wq
