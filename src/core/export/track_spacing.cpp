/*
 * Update records each examined position. SpacingTest compares that position with the last accepted
 * one by the kind in force and moves the mark forward on a pass. Reset starts an export afresh.
 */
#include "core/export/track_spacing.h"

#include "core/export/track_point.h"
#include "core/export/track_settings.h"
#include "core/player/playback_engine.h"

namespace wq {

namespace {

// The absolute difference is taken in 64 bits, so unsigned odometers and frame counts compare
// without wrapping.
std::int64_t Difference(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

}  // namespace

void TrackSpacing::Reset() {
  last_time_ms = 0;
  last_distance = 0;
  point_count = 0;
  last_count = 0;
}

void TrackSpacing::Update(const DateTime& point_time, std::uint32_t distance_metres) {
  current_time_ms = TrackMilliseconds(point_time);
  current_distance = distance_metres;
  ++point_count;
}

bool SpacingTest(TrackSpacing& spacing, const TrackSettings& settings, bool jump_request) {
  bool pass = false;
  switch (settings.Kind()) {
    case TrackKind::Time:
      // After Reset, last_time_ms is 0, so the first point's difference spans the whole scale and
      // passes.
      if (Difference(spacing.current_time_ms, spacing.last_time_ms) > settings.time_interval_ms) {
        spacing.last_time_ms = spacing.current_time_ms;
        pass = true;
      }
      break;
    case TrackKind::Distance:
      if (Difference(spacing.current_distance, spacing.last_distance) >
          settings.distance_interval_m) {
        spacing.last_distance = spacing.current_distance;
        pass = true;
      }
      break;
    case TrackKind::Frames:
      // With a frame interval of 10, the test passes at point counts 11, 22, 33 and so on.
      if (Difference(spacing.point_count, spacing.last_count) > settings.frame_interval) {
        spacing.last_count = spacing.point_count;
        pass = true;
      }
      break;
  }
  return pass || jump_request || spacing.navigator_request;
}

bool SpacingTest(TrackSpacing& spacing, const TrackSettings& settings, PlaybackEngine& engine) {
  // The flag is read and cleared before the test, so one press forces only the next point.
  const bool jump = engine.PositionJump();
  engine.ClearPositionJump();
  return SpacingTest(spacing, settings, jump);
}

}  // namespace wq
