/*
 * Sorts the points gathered by Add into time order and builds a second index over them in Unit
 * order, then answers queries over the sorted series. Finish must run after the last Add and
 * before any query, because every query relies on m_points being time-ordered and on m_by_unit
 * indexing each point.
 */
#include "core/timeline/speed_series.h"

#include <algorithm>
#include <iterator>

#include "core/platform/stable_sort.h"

namespace wq {

void SpeedSeries::Finish() {
  // A stable sort, so points of equal time keep the order Add gave them.
  StableSort(m_points,
             [](const SpeedPoint& a, const SpeedPoint& b) { return a.seconds < b.seconds; });
  // Built after the sort because the index holds positions in the sorted m_points; std::sort
  // leaves points of equal Unit in no set order.
  m_by_unit.resize(m_points.size());
  for (std::size_t i = 0; i < m_points.size(); ++i) m_by_unit[i] = static_cast<std::uint32_t>(i);
  std::sort(m_by_unit.begin(), m_by_unit.end(), [this](std::uint32_t a, std::uint32_t b) {
    return m_points[a].unit < m_points[b].unit;
  });
}

std::optional<std::int64_t> SpeedSeries::SecondsAtUnit(std::int32_t unit) const {
  // upper_bound finds the first point whose Unit exceeds `unit`, so the one before it has the
  // greatest Unit at or below it: with Units 0, 3 and 7, unit 5 gives the point at 3.
  const auto after = std::upper_bound(
      m_by_unit.begin(), m_by_unit.end(), unit,
      [this](std::int32_t u, std::uint32_t i) { return u < m_points[i].unit; });
  if (after == m_by_unit.begin()) return std::nullopt;
  return m_points[*std::prev(after)].seconds;
}

std::vector<TimeGap> SpeedSeries::Gaps(std::int64_t min_gap_seconds) const {
  // With the floor of 3, points at 10 and 14 differ by 4 and give the gap [11, 14); points at 10
  // and 13 give none.
  const std::int64_t limit = std::max(kMinGapSeconds, min_gap_seconds);
  std::vector<TimeGap> gaps;
  for (std::size_t i = 1; i < m_points.size(); ++i) {
    const std::int64_t a = m_points[i - 1].seconds, b = m_points[i].seconds;
    if (b - a > limit) gaps.push_back({a + 1, b});
  }
  return gaps;
}

std::vector<CauseSpan> SpeedSeries::CauseSpans(std::int64_t min_gap_seconds) const {
  const std::int64_t limit = std::max(kMinGapSeconds, min_gap_seconds);
  std::vector<CauseSpan> spans;
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    const SpeedPoint& p = m_points[i];
    const bool after_gap = i > 0 && p.seconds - m_points[i - 1].seconds > limit;
    if (spans.empty() || after_gap || spans.back().cause != p.cause)
      spans.push_back({p.seconds, p.seconds + 1, p.cause});
    else
      spans.back().to = p.seconds + 1;
  }
  // A run broken by another cause ends where the next begins, so the bands
  // leave no space between them that the recording did not have.
  for (std::size_t i = 1; i < spans.size(); ++i)
    if (spans[i - 1].to > spans[i].from) spans[i - 1].to = spans[i].from;
  return spans;
}

const SpeedPoint* SpeedSeries::Nearest(std::int64_t seconds) const {
  if (m_points.empty()) return nullptr;
  const auto it = std::lower_bound(
      m_points.begin(), m_points.end(), seconds,
      [](const SpeedPoint& p, std::int64_t s) { return p.seconds < s; });
  if (it == m_points.end()) {
    // The first point of the last second.
    const std::int64_t last = m_points.back().seconds;
    return &*std::lower_bound(m_points.begin(), m_points.end(), last,
                              [](const SpeedPoint& p, std::int64_t s) { return p.seconds < s; });
  }
  if (it == m_points.begin() || it->seconds == seconds) return &*it;
  const auto before = std::prev(it);
  // A tie goes to the later point: with points at 10 and 14, second 11 picks 10 and second 12
  // picks 14.
  if (seconds - before->seconds < it->seconds - seconds) {
    const std::int64_t t = before->seconds;
    return &*std::lower_bound(m_points.begin(), it, t,
                              [](const SpeedPoint& p, std::int64_t s) { return p.seconds < s; });
  }
  return &*it;
}

std::vector<int> SpeedSeries::Channels() const {
  bool seen[4] = {};
  // The mask folds each channel into 0..3, and the result comes out in ascending order.
  for (const SpeedPoint& p : m_points) seen[p.channel & 3] = true;
  std::vector<int> channels;
  for (int c = 0; c < 4; ++c)
    if (seen[c]) channels.push_back(c);
  return channels;
}

}  // namespace wq
