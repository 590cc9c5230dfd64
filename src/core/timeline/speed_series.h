#pragma once
// The speed timeline of a recording: one compact point per frame record read
// (every record, or every Nth for long recordings), ordered by frame time, so
// that the timeline window and the evidence report draw without a disk read.

#include <cstdint>
#include <optional>
#include <vector>

namespace wq {

/// One frame record as the timeline keeps it (16 bytes).
struct SpeedPoint {
  std::int64_t seconds = 0;  ///< frame time, seconds since 2000-01-01 00:00:00
  std::int32_t unit = 0;     ///< Unit index of the record's first Unit
  std::uint8_t speed = 0;    ///< km/h, as the header carries it
  std::uint8_t cause = 0;    ///< cause code (0..6 are known)
  std::uint8_t channel = 0;  ///< ChannelIndex, 0 = camera 1
  std::uint8_t flags = 0;    ///< kGpsValid, kSpeedPresent

  static constexpr std::uint8_t kGpsValid = 1;
  static constexpr std::uint8_t kSpeedPresent = 2;
  bool GpsValid() const { return flags & kGpsValid; }
  bool SpeedPresent() const { return flags & kSpeedPresent; }
};

/// A GPS position of a frame record with a valid fix.
struct RoutePoint {
  std::int64_t seconds = 0;
  double latitude = 0;
  double longitude = 0;
};

/// A stretch of time with no frame recorded, [from, to) in seconds since 2000.
struct TimeGap {
  std::int64_t from = 0;
  std::int64_t to = 0;
};

/// A stretch of time [from, to) during which one cause of recording held,
/// and the cause's code.
struct CauseSpan {
  std::int64_t from = 0;
  std::int64_t to = 0;
  int cause = 0;
};

/// Two consecutive points further apart than this (seconds) have a gap
/// between them; a recorder at its slowest rate still writes every second.
inline constexpr std::int64_t kMinGapSeconds = 3;

class SpeedSeries {
 public:
  /// Appends a point in the order the pass meets the records.
  void Add(const SpeedPoint& point) { m_points.push_back(point); }
  /// Orders the points by time (Unit order among equal times): a card the
  /// recorder went round holds its oldest frames behind its newest.
  void Finish();
  void Clear() {
    m_points.clear();
    m_by_unit.clear();
  }

  const std::vector<SpeedPoint>& Points() const { return m_points; }
  bool Empty() const { return m_points.empty(); }
  std::int64_t FirstSeconds() const { return m_points.empty() ? 0 : m_points.front().seconds; }
  /// One second past the last point: the series covers [first, end).
  std::int64_t EndSeconds() const { return m_points.empty() ? 0 : m_points.back().seconds + 1; }

  /// The spaces between consecutive points longer than the larger of
  /// kMinGapSeconds and `min_gap_seconds` (a sampled series sets the latter
  /// from its sampling), as [time of one point + 1, time of the next).
  std::vector<TimeGap> Gaps(std::int64_t min_gap_seconds = 0) const;
  /// Runs of one cause, split at the gaps; each run ends one second after its
  /// last point.
  std::vector<CauseSpan> CauseSpans(std::int64_t min_gap_seconds = 0) const;
  /// The point nearest in time to `seconds` (the first of equals); nullptr
  /// for an empty series.
  const SpeedPoint* Nearest(std::int64_t seconds) const;
  /// Sorted set of channels present (0 = camera 1).
  std::vector<int> Channels() const;
  /// The time of the record that holds Unit `unit`: the point with the
  /// greatest Unit at or before it (in the card's order, not by time);
  /// nothing before the first point's Unit or for an empty series.
  std::optional<std::int64_t> SecondsAtUnit(std::int32_t unit) const;

 private:
  std::vector<SpeedPoint> m_points;
  // Indexes into m_points in Unit order, made by Finish.
  std::vector<std::uint32_t> m_by_unit;
};

}  // namespace wq
