/*
 * Paints the speed timeline into a rectangle for both the window and the PDF report: a plot framed
 * by fixed margins, speed and clock grids, hatched gaps, cause bands with a legend, the speed
 * line, and the block and cursor marks. TimelineView is the shown range of seconds [from, to);
 * Whole and Zoomed derive it. TimelineXOf and TimelineTimeAt convert between seconds and x over
 * the same plot rectangle, so a click lands on what was drawn. Gaps and cause spans are taken with
 * the same minimum gap from the marks, so the hatching, the bands and the breaks in the line
 * agree.
 */
#include "text/timeline_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/clips/clip_rows.h"

namespace wq {

namespace {

// The left margin holds the speed labels, the top the legend, and the bottom the cause band and
// the clock labels.
constexpr double kLeft = 42, kRight = 10, kTop = 22, kBottom = 34;
constexpr double kBandHeight = 10;  // cause band below the plot
constexpr std::int64_t kMinViewSeconds = 10;

// Speed grid step: the smallest of these leaving 4 to 8 lines.
int SpeedStep(int top) {
  // A top speed of 60 gives 12 lines at step 5, too many, and 6 lines at step 10, so the step is
  // 10.
  for (int step : {5, 10, 20, 50, 100})
    if (top / step <= 8) return step;
  return 100;
}

// Time axis step (seconds): the smallest whose labels stand `min_px` apart.
std::int64_t TimeStep(double seconds_per_px, double min_px) {
  static constexpr std::array<std::int64_t, 16> kSteps = {
      1, 5, 10, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
  // Returns the first step whose spacing in pixels reaches min_px: at 30 s a pixel and 80 px, 3600
  // is the first step at least 2400.
  for (std::int64_t s : kSteps)
    if (static_cast<double>(s) / seconds_per_px >= min_px) return s;
  // Beyond a day the step is whole days: at 5000 s a pixel and 80 px it is 5 days, spaced about 86
  // px apart.
  return 86400 * std::max<std::int64_t>(1, static_cast<std::int64_t>(min_px * seconds_per_px / 86400) + 1);
}

QString ClockText(std::int64_t seconds, bool with_seconds) {
  // The double modulo keeps negative seconds within the day: -1 gives 86399, shown as 23:59:59.
  const std::int64_t day = ((seconds % 86400) + 86400) % 86400;
  const auto two = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  QString text = two(day / 3600) + QLatin1Char(':') + two(day / 60 % 60);
  if (with_seconds) text += QLatin1Char(':') + two(day % 60);
  return text;
}

}  // namespace

TimelineView TimelineView::Whole(const SpeedSeries& series) {
  // An empty series still gets a one-second view, so no width is ever zero.
  if (series.Empty()) return {0, 1};
  return {series.FirstSeconds(), std::max(series.EndSeconds(), series.FirstSeconds() + 1)};
}

TimelineView TimelineView::Zoomed(double factor, std::int64_t anchor,
                                  const TimelineView& whole) const {
  const double length = static_cast<double>(to - from);
  const double wanted = std::clamp(length * factor, static_cast<double>(kMinViewSeconds),
                                   static_cast<double>(whole.to - whole.from));
  // The anchor keeps its share of the view. From [0, 100) with anchor 25 and factor 0.5, the new
  // view is 50 seconds wide and starts at 25 - 12.5, which rounds to 13, giving [13, 63).
  const double share = length > 0 ? static_cast<double>(anchor - from) / length : 0.5;
  auto start = static_cast<std::int64_t>(std::llround(static_cast<double>(anchor) - share * wanted));
  const auto span = static_cast<std::int64_t>(std::llround(wanted));
  // The start is clamped so the view stays inside the whole range, and the end never passes
  // whole.to.
  start = std::clamp(start, whole.from, std::max(whole.from, whole.to - span));
  return {start, std::min(whole.to, start + std::max<std::int64_t>(span, 1))};
}

QColor CauseColour(int cause) {
  switch (cause) {
    case 0: return QColor(0xB0, 0xB0, 0xB0);
    case 1: return QColor(0x2E, 0x6F, 0xD8);  // Operator
    case 2: return QColor(0xF0, 0x9A, 0x1E);  // Motion
    case 3: return QColor(0xD8, 0x2A, 0x2A);  // Alarm
    case 4: return QColor(0x8E, 0x44, 0xAD);  // Video
    case 5: return QColor(0x17, 0xA2, 0x9C);  // Duplet
    case 6: return QColor(0x6A, 0xB0, 0x4C);  // Timer
    // Any code outside 0..6 gets this dark grey.
    default: return QColor(0x50, 0x50, 0x50);
  }
}

QString CauseLegendName(int cause) {
  const std::string_view word = ClipCauseWord(cause);
  // The number stands in when no word exists for the code; the word is trimmed of surrounding
  // spaces.
  if (word.empty()) return QStringLiteral("%1").arg(cause);
  return QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size())).trimmed();
}

QRectF TimelinePlotRect(const QRectF& area) {
  return area.adjusted(kLeft, kTop, -kRight, -kBottom);
}

std::int64_t TimelineTimeAt(const QRectF& area, const TimelineView& view, double x) {
  const QRectF plot = TimelinePlotRect(area);
  // A plot of zero width maps every x to view.from.
  const double share = plot.width() > 0 ? (x - plot.left()) / plot.width() : 0;
  const double t = static_cast<double>(view.from) + share * static_cast<double>(view.to - view.from);
  // Rounds down to a whole second and clamps to [from, to - 1], so an x outside the plot picks the
  // nearest shown second.
  return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(t)), view.from,
                                  std::max(view.from, view.to - 1));
}

double TimelineXOf(const QRectF& area, const TimelineView& view, std::int64_t seconds) {
  const QRectF plot = TimelinePlotRect(area);
  // With view [100, 200) over a plot at x 42 that is 500 wide, second 150 lands at 292; the
  // divisor is at least one second.
  return plot.left() + plot.width() * static_cast<double>(seconds - view.from) /
                           static_cast<double>(std::max<std::int64_t>(view.to - view.from, 1));
}

void PaintTimeline(QPainter& painter, const QRectF& area, const SpeedSeries& series,
                   const TimelineView& view, const TimelineMarks& marks) {
  painter.save();
  painter.fillRect(area, Qt::white);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QFont font = painter.font();
  font.setPixelSize(11);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const QRectF plot = TimelinePlotRect(area);
  // A plot too small to hold anything leaves only the white fill.
  if (plot.width() < 10 || plot.height() < 10) {
    painter.restore();
    return;
  }
  const auto x_of = [&](std::int64_t s) { return TimelineXOf(area, view, s); };
  const double seconds_per_px =
      static_cast<double>(view.to - view.from) / std::max(plot.width(), 1.0);

  // Speed scale: up to the greatest speed shown, at least 60 km/h.
  int top_speed = 60;
  // Only points in view that carry a speed can raise the scale above 60.
  for (const SpeedPoint& p : series.Points())
    if (p.seconds >= view.from && p.seconds < view.to && p.SpeedPresent())
      top_speed = std::max<int>(top_speed, p.speed);
  const int step = SpeedStep(top_speed);
  // The scale is rounded up to a whole step: a top speed of 87 takes step 10 and becomes 90.
  top_speed = (top_speed + step - 1) / step * step;
  const auto y_of = [&](double kmh) { return plot.bottom() - plot.height() * kmh / top_speed; };

  // Light grid and axes' labels.
  painter.setPen(QColor(0xE4, 0xE4, 0xE4));
  for (int v = 0; v <= top_speed; v += step) painter.drawLine(QPointF(plot.left(), y_of(v)), QPointF(plot.right(), y_of(v)));
  // The width of a full clock label plus 16, so neighbouring labels never touch.
  const std::int64_t time_step = TimeStep(seconds_per_px, metrics.horizontalAdvance(QStringLiteral("00:00:00")) + 16);
  const std::int64_t first_tick = (view.from + time_step - 1) / time_step * time_step;
  for (std::int64_t t = first_tick; t < view.to; t += time_step)
    painter.drawLine(QPointF(x_of(t), plot.top()), QPointF(x_of(t), plot.bottom()));
  painter.setPen(QColor(0x40, 0x40, 0x40));
  for (int v = 0; v <= top_speed; v += step)
    painter.drawText(QRectF(area.left(), y_of(v) - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(v));
  painter.drawText(QRectF(area.left() + 2, area.top() + 2, kLeft, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("км/ч"));
  const double label_y = plot.bottom() + kBandHeight + 4;
  for (std::int64_t t = first_tick; t < view.to; t += time_step)
    painter.drawText(QRectF(x_of(t) - 40, label_y, 80, 16), Qt::AlignHCenter | Qt::AlignTop,
                     ClockText(t, time_step < 60));
  painter.drawRect(plot);

  // Gaps: hatched, as no frame was recorded there.
  const std::vector<TimeGap> gaps = series.Gaps(marks.min_gap_seconds);
  for (const TimeGap& g : gaps) {
    // Gaps outside the view are skipped, and the rest are cut at the plot edges.
    if (g.to <= view.from || g.from >= view.to) continue;
    const QRectF r(QPointF(std::max(plot.left(), x_of(g.from)), plot.top()),
                   QPointF(std::min(plot.right(), x_of(g.to)), plot.bottom() + kBandHeight));
    painter.fillRect(r, QColor(0xF2, 0xF2, 0xF2));
    painter.fillRect(r, QBrush(QColor(0xC8, 0xC8, 0xC8), Qt::BDiagPattern));
  }

  // Cause bands under the plot; the causes met get a legend entry.
  bool seen[8] = {};
  for (const CauseSpan& span : series.CauseSpans(marks.min_gap_seconds)) {
    if (span.to <= view.from || span.from >= view.to) continue;
    const double a = std::max(plot.left(), x_of(span.from));
    const double b = std::min(plot.right(), x_of(span.to));
    // Each span is at least one pixel wide, so a short run still shows.
    painter.fillRect(QRectF(QPointF(a, plot.bottom() + 1), QPointF(std::max(b, a + 1), plot.bottom() + kBandHeight)),
                     CauseColour(span.cause));
    // A cause above 7 shares slot 7, which the legend names "?" and paints in the default colour.
    seen[std::clamp(span.cause, 0, 7)] = true;
  }
  double legend_x = plot.left();
  for (int cause = 0; cause < 8; ++cause) {
    if (!seen[cause]) continue;
    const QString name = cause < 7 ? CauseLegendName(cause) : QStringLiteral("?");
    painter.fillRect(QRectF(legend_x, area.top() + 6, 10, 10), CauseColour(cause));
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawText(QPointF(legend_x + 13, area.top() + 15), name);
    legend_x += 13 + metrics.horizontalAdvance(name) + 12;
  }

  // The speed line: per pixel column the lowest and highest speed, joined
  // column to column and broken at the gaps.
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(QColor(0x1F, 0x4E, 0x9A), 1.4));
  const auto& points = series.Points();
  // Starts at the first point inside the view.
  auto it = std::lower_bound(points.begin(), points.end(), view.from,
                             [](const SpeedPoint& p, std::int64_t s) { return p.seconds < s; });
  std::optional<QPointF> last;
  std::int64_t last_seconds = 0;
  std::size_t gap_index = 0;
  int column = -1;
  double lo = 0, hi = 0;
  // Joins the previous column's end to this column's low point, draws the low-to-high stroke, and
  // remembers the high point as the start of the next join.
  const auto flush = [&] {
    if (column < 0) return;
    const double x = plot.left() + column + 0.5;
    const QPointF a(x, y_of(lo)), b(x, y_of(hi));
    if (last) painter.drawLine(*last, a);
    if (lo != hi) painter.drawLine(a, b);
    last = b;
  };
  for (; it != points.end() && it->seconds < view.to; ++it) {
    // Points without a speed are skipped but do not break the line.
    if (!it->SpeedPresent()) continue;
    while (gap_index < gaps.size() && gaps[gap_index].to <= last_seconds) ++gap_index;
    // A gap that starts after the previous kept point and at or before this one breaks the line;
    // gap_index only moves forward, since both the points and the gaps are in time order.
    const bool after_gap = gap_index < gaps.size() && gaps[gap_index].from <= it->seconds &&
                           last_seconds < gaps[gap_index].from;
    // The pixel column a point falls in; every point in the same column widens that column's
    // low-high range.
    const int c = static_cast<int>(std::floor(x_of(it->seconds) - plot.left()));
    if (c != column || after_gap) {
      flush();
      if (after_gap) last.reset();
      column = c;
      lo = hi = it->speed;
    } else {
      lo = std::min<double>(lo, it->speed);
      hi = std::max<double>(hi, it->speed);
    }
    last_seconds = it->seconds;
  }
  flush();
  painter.setRenderHint(QPainter::Antialiasing, false);

  // Block marks and the cursor.
  const auto vertical = [&](std::int64_t t, const QColor& colour, Qt::PenStyle style, const QString& label) {
    // Marks outside the view are not drawn. Block marks are dashed green with bracket labels; the
    // cursor is solid red with no label.
    if (t < view.from || t >= view.to) return;
    const double x = x_of(t);
    painter.setPen(QPen(colour, 2, style));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + kBandHeight));
    if (!label.isEmpty()) painter.drawText(QPointF(x + 3, plot.top() + 12), label);
  };
  if (marks.block_start) vertical(*marks.block_start, QColor(0x00, 0x80, 0x00), Qt::DashLine, QStringLiteral("["));
  if (marks.block_end) vertical(*marks.block_end, QColor(0x00, 0x80, 0x00), Qt::DashLine, QStringLiteral("]"));
  if (marks.cursor) vertical(*marks.cursor, QColor(0xE0, 0x10, 0x10), Qt::SolidLine, QString());
  painter.restore();
}

}  // namespace wq
