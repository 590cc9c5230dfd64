// The navigator update: the position text, the lookup asked for once after
// opening, recentring only when a point is due, the line only with
// `ViewTrek`, and a frame without a position leaving the map alone.
#include <gtest/gtest.h>

#include "core/export/track_settings.h"
#include "core/export/track_spacing.h"
#include "core/navigator/navigator_follow.h"
#include "core/recording/frame_header.h"

namespace wq {
namespace {

// A checked header at `second` past 12:00 of 7 March 2012 with a fix at
// 55.75123 / 37.61702 (or none).
FrameHeader Frame(int second, bool fix = true, std::uint32_t distance = 0) {
  FrameHeader h;
  h.SetDateTime({2012, 3, 7, 12, 0, second});
  if (fix) {
    h.SetGps(55.75123, 37.61702);
  } else {
    h.SetGpsChars("         ", "          ");
  }
  h.SetDistance(distance);
  h.SealCrc();
  return h;
}

TrackSettings OneSecond(bool view_trek = true) {
  TrackSettings s;
  s.ViewTrek = view_trek;
  s.ComputeIntervals();
  return s;
}

TEST(NavigatorFollow, PositionTextHasSevenSignificantDigitsAndAPoint) {
  EXPECT_EQ(PositionText(55.751234, 37.617024), "55.75123,37.61702");
  EXPECT_EQ(PositionText(55, 137.6), "55,137.6");
}

TEST(NavigatorFollow, OpeningLooksTheAddressUpWithoutRecentringThenTheNextDuePointRecentres) {
  NavigatorFollow follow;
  TrackSpacing spacing;
  const TrackSettings settings = OneSecond();
  follow.Open(spacing);

  const FrameHeader first = Frame(0);
  NavigatorStep step = follow.Update(&first, true, settings, spacing, false);
  EXPECT_TRUE(step.find_position);
  EXPECT_FALSE(step.center);
  EXPECT_FALSE(step.draw_line);
  EXPECT_EQ(follow.Text(), PositionText(step.latitude, step.longitude));
  EXPECT_FALSE(follow.LookupPending());

  // The forced point of the opening: the next frame recentres at once, even
  // in the same second.
  step = follow.Update(&first, true, settings, spacing, false);
  EXPECT_FALSE(step.find_position);
  EXPECT_TRUE(step.center);
  EXPECT_TRUE(step.draw_line);
  EXPECT_FALSE(spacing.navigator_request);

  // Then only when the spacing says so: 1 s is not more than 1 s, 2 s is.
  const FrameHeader one = Frame(1), two = Frame(2);
  EXPECT_FALSE(follow.Update(&one, true, settings, spacing, false).center);
  EXPECT_TRUE(follow.Update(&two, true, settings, spacing, false).center);
  // A press on the main bar forces a point.
  const NavigatorStep jumped = follow.Update(&two, true, settings, spacing, true);
  EXPECT_TRUE(jumped.center);
  EXPECT_TRUE(jumped.spacing_tested);
}

TEST(NavigatorFollow, WithoutViewTrekTheMarkerMovesButNoLineIsDrawn) {
  NavigatorFollow follow;
  TrackSpacing spacing;
  spacing.navigator_request = true;
  const FrameHeader frame = Frame(0);
  const NavigatorStep step = follow.Update(&frame, true, OneSecond(false), spacing, false);
  EXPECT_TRUE(step.center);
  EXPECT_FALSE(step.draw_line);
}

TEST(NavigatorFollow, AFrameWithoutAValidPositionEmptiesTheTextAndLeavesTheMapAlone) {
  NavigatorFollow follow;
  TrackSpacing spacing;
  const TrackSettings settings = OneSecond();
  const FrameHeader fixed = Frame(0);
  follow.Update(&fixed, true, settings, spacing, false);
  ASSERT_FALSE(follow.Text().empty());

  FrameHeader broken = Frame(10);
  broken.bytes()[8] ^= 1;  // the CRC no longer matches
  const FrameHeader no_fix = Frame(10, false);
  struct {
    const char* what;
    const FrameHeader* header;
  } const cases[] = {{"no recording", nullptr}, {"bad header", &broken}, {"no fix", &no_fix}};
  for (const auto& c : cases) {
    follow.Open(spacing);
    const std::int32_t count = spacing.point_count;
    const NavigatorStep step = follow.Update(c.header, true, settings, spacing, true);
    EXPECT_TRUE(follow.Text().empty()) << c.what;
    EXPECT_FALSE(step.has_position || step.center || step.draw_line || step.find_position)
        << c.what;
    EXPECT_FALSE(step.spacing_tested) << c.what;
    EXPECT_EQ(spacing.point_count, count) << c.what;
    // The lookup stays pending for the next frame with a position.
    EXPECT_TRUE(follow.LookupPending()) << c.what;
  }
}

TEST(NavigatorFollow, AHiddenWindowFeedsTheSpacingButTestsNothing) {
  NavigatorFollow follow;
  TrackSpacing spacing;
  spacing.navigator_request = true;
  const FrameHeader frame = Frame(5, true, 1234);
  const NavigatorStep step = follow.Update(&frame, false, OneSecond(), spacing, true);
  EXPECT_FALSE(step.center);
  EXPECT_FALSE(step.spacing_tested);
  EXPECT_EQ(spacing.point_count, 1);
  EXPECT_EQ(spacing.current_distance, 1234u);
  EXPECT_TRUE(spacing.navigator_request);
}

}  // namespace
}  // namespace wq
