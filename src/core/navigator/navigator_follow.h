#pragma once
// The navigator update: what the navigator window does for the frame being
// shown. It keeps the position text and the address lookup pending flag,
// feeds the shared track point spacing, and decides when the map recentres
// and the track line grows. The window only carries the decisions out.

#include <string>

namespace wq {

class FrameHeader;
struct TrackSettings;
struct TrackSpacing;

/// What one update asks of the navigator window.
struct NavigatorStep {
  bool has_position = false;  ///< the frame carries a valid position
  double latitude = 0;
  double longitude = 0;
  bool find_position = false;   ///< look the address of the position text up
  bool center = false;          ///< centre the map and move the marker there
  bool draw_line = false;       ///< append the point to the track line
  bool spacing_tested = false;  ///< the spacing test ran: the jump request is used up
};

/// The position text: latitude, a comma, longitude, each with up to 7
/// significant digits and a decimal point ("55.75123,37.61702").
std::string PositionText(double latitude, double longitude);

class NavigatorFollow {
 public:
  /// The navigator is opened (from its items, or at start): the next update
  /// with a position looks its address up, and the next point the spacing
  /// asks for is forced, so the map comes to the position at once after it.
  void Open(TrackSpacing& spacing);

  /// One update for `header` (null: no recording open).
  ///  1. The position text empties.
  ///  2. Nothing more unless the header checks valid and its position is valid.
  ///  3. The frame's point time and odometer go to the spacing state; the
  ///     position text takes the position.
  ///  4. A pending lookup is asked for and cleared, and nothing more.
  ///  5. Else, while the window is visible and the spacing test passes
  ///     (`jump_request`: the main bar was pressed), the map recentres, and
  ///     with `ViewTrek` the line grows; the first such point clears the
  ///     navigator's forced point.
  NavigatorStep Update(const FrameHeader* header, bool window_visible,
                       const TrackSettings& settings, TrackSpacing& spacing, bool jump_request);

  const std::string& Text() const { return m_position_text; }
  bool LookupPending() const { return m_lookup_pending; }

 private:
  std::string m_position_text;
  bool m_lookup_pending = false;
};

}  // namespace wq
