#pragma once
// The track point spacing: the test, with its program-wide state, that
// decides which GPS positions become track points. The GPX exports and the
// navigator map share one state, owned by the main window, on the window's
// thread.

#include <cstdint>

#include "core/recording/date_time.h"

namespace wq {

class PlaybackEngine;
struct TrackSettings;

/// The spacing state shared by the GPX exports and the navigator map.
struct TrackSpacing {
  std::int64_t last_time_ms = 0;    ///< last accepted point time (TrackMilliseconds); 0 after Reset
  std::uint32_t last_distance = 0;  ///< odometer of the last accepted point, metres
  std::int32_t point_count = 0;     ///< examined frames with a valid position
  std::int32_t last_count = 0;      ///< point_count at the last accepted point
  std::int64_t current_time_ms = 0;    ///< time of the position under test
  std::uint32_t current_distance = 0;  ///< odometer of the position under test
  /// Forced point: set when the navigator map is opened, cleared by the
  /// navigator once it has placed its first point.
  bool navigator_request = false;

  /// Each export starts the four counters afresh: last time, last distance,
  /// point count and last count 0. The requests stay.
  void Reset();

  /// Takes the next examined position with a valid fix: its point time
  /// (PointTime of the frame) and odometer become current, point count + 1.
  void Update(const DateTime& point_time, std::uint32_t distance_metres);
};

/// The spacing test for the current position, by the kind in force:
///  - time: |current - last time| in ms greater than the time interval;
///  - distance: |current - last distance| greater than the distance interval;
///  - frames: |point count - last count| greater than the frame interval.
/// All strict: with 1 s, points are at least two whole seconds apart. When
/// the kind's test passes, its last value takes the current one (even if the
/// jump filter then drops the point). The result is that pass, or true when
/// `jump_request` or the navigator request is set.
bool SpacingTest(TrackSpacing& spacing, const TrackSettings& settings, bool jump_request);

/// The same with the engine's position-jump flag (a press on the main bar)
/// as the jump request; every test clears that flag.
bool SpacingTest(TrackSpacing& spacing, const TrackSettings& settings, PlaybackEngine& engine);

}  // namespace wq
