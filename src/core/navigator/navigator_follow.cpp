/*
 * Turns each shown frame's header into a NavigatorStep for the window. Open arms a one-time
 * address lookup and a forced spacing point; Update consumes the lookup first, and clears the
 * forced point only once the spacing test passes.
 */
#include "core/navigator/navigator_follow.h"

#include "core/export/track_point.h"
#include "core/export/track_settings.h"
#include "core/export/track_spacing.h"
#include "core/recording/frame_header.h"

namespace wq {

std::string PositionText(double latitude, double longitude) {
  return TrackNumberText(latitude) + "," + TrackNumberText(longitude);
}

void NavigatorFollow::Open(TrackSpacing& spacing) {
  m_lookup_pending = true;
  spacing.navigator_request = true;
}

NavigatorStep NavigatorFollow::Update(const FrameHeader* header, bool window_visible,
                                      const TrackSettings& settings, TrackSpacing& spacing,
                                      bool jump_request) {
  NavigatorStep step;
  // Emptied on every update, so Text() is empty whenever the frame has no valid position.
  m_position_text.clear();
  if (header == nullptr || !header->IsValid()) return step;
  const GpsPosition position = header->ParseGps();
  if (!position.valid) return step;

  step.has_position = true;
  step.latitude = position.latitude;
  step.longitude = position.longitude;
  // The spacing sees every frame with a position, including the lookup frame and frames shown
  // while the window is hidden.
  spacing.Update(PointTime(header->RawDateTime(), settings.UtcOffset), header->Distance());
  m_position_text = PositionText(position.latitude, position.longitude);

  if (m_lookup_pending) {
    // Cleared before the lookup runs: the lookup waits for its answer while
    // frames go on being shown, and those must not ask again.
    m_lookup_pending = false;
    step.find_position = true;
    return step;
  }
  if (!window_visible) return step;
  step.spacing_tested = true;
  if (!SpacingTest(spacing, settings, jump_request)) return step;
  step.center = true;
  step.draw_line = settings.ViewTrek;
  spacing.navigator_request = false;
  return step;
}

}  // namespace wq
