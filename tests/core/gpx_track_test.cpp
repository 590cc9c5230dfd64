// Track points and their spacing: the coordinate and time texts, the point
// time, the spacing test of each kind with its forced points, the jump
// filter, and the track settings with their dialog.
#include <gtest/gtest.h>

#include "core/export/gpx_export.h"
#include "core/export/track_point.h"
#include "core/export/track_settings.h"
#include "core/export/track_spacing.h"
#include "core/platform/ini_file.h"
#include "core/player/playback_engine.h"
#include "fake_host.h"
#include "recording_builder.h"

namespace wq {
namespace {

TEST(TrackPoint, CoordinatesHaveSevenSignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {55.752057, "55.75206"},
      {37.6, "37.6"},
      {55.0, "55"},
      {137.60047, "137.6005"},
      {9.99999996, "10"},
      {99.999996, "100"},
      {0.5, "0.5"},
      {0.12345678, "0.1234568"},
      // The smallest fix the recorder can report: 0.0001 minute.
      {1.0 / 600000, "0.000001666667"},
      // A position halfway between two texts (55 deg 0.0003 min) rounds up,
      // whichever side of the half its binary value fell.
      {55.0 + 3.0 / 600000, "55.00001"},
      {37.0 + 0.0009 / 60, "37.00002"},
      {-37.6, "-37.6"},
      {0.0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrackNumberText(c.value), c.text) << c.value;
}

TEST(TrackPoint, PointTimeIsFourHoursBack) {
  const struct {
    DateTime frame, point;
  } cases[] = {
      {{2012, 3, 7, 14, 5, 9}, {2012, 3, 7, 10, 5, 9}},
      {{2012, 3, 1, 2, 0, 0}, {2012, 2, 29, 22, 0, 0}},
      {{2013, 3, 1, 3, 59, 59}, {2013, 2, 28, 23, 59, 59}},
      {{2013, 1, 1, 0, 0, 0}, {2012, 12, 31, 20, 0, 0}},
      {{2000, 1, 1, 1, 0, 0}, {1999, 12, 31, 21, 0, 0}},
      {{2012, 3, 7, 4, 0, 0}, {2012, 3, 7, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(PointTime(c.frame), c.point) << c.frame.Iso();
}

TEST(TrackPoint, PointTimeIsTheFrameTimeLessTheClocksLeadOverUtc) {
  const DateTime frame{2012, 3, 7, 2, 15, 9};
  const struct {
    double hours;
    DateTime point;
  } cases[] = {
      {4, {2012, 3, 6, 22, 15, 9}},   {0, frame},
      {5.5, {2012, 3, 6, 20, 45, 9}}, {-3.5, {2012, 3, 7, 5, 45, 9}},
      {14, {2012, 3, 6, 12, 15, 9}},  {-12, {2012, 3, 7, 14, 15, 9}},
  };
  for (const auto& c : cases) EXPECT_EQ(PointTime(frame, c.hours), c.point) << c.hours;
}

TEST(TrackPoint, MillisecondsCountFromTheStartOfTheDateTimeScale) {
  EXPECT_EQ(TrackMilliseconds({1899, 12, 30, 0, 0, 0}), 0);
  EXPECT_EQ(TrackMilliseconds({1900, 1, 1, 0, 0, 1}), 2 * 86400000LL + 1000);
  // 2000-01-01 is day 36526 of the scale.
  EXPECT_EQ(TrackMilliseconds({2000, 1, 1, 0, 0, 0}), 36526LL * 86400000);
  EXPECT_EQ(TrackMilliseconds({2012, 3, 7, 10, 5, 10}) - TrackMilliseconds({2012, 3, 6, 10, 5, 9}),
            86401000);
}

TEST(TrackPoint, ThreeLinesWithCrLf) {
  FrameHeader h;
  h.SetGps(55.752057, 37.6);
  const GpsPosition p = h.ParseGps();
  ASSERT_TRUE(p.valid);
  EXPECT_EQ(TrackPointText(p.latitude, p.longitude, PointTime({2012, 3, 7, 14, 5, 9})),
            "<trkpt lat=\"55.75206\" lon=\"37.6\">\r\n"
            "<time>2012-03-07T10:05:09.000Z</time>\r\n"
            "</trkpt>\r\n");
}

TrackSettings Settings(int mode, int unit, int value) {
  TrackSettings s;
  s.TrkMode = mode;
  s.TrkInt = unit;
  s.TrkValue = value;
  s.ComputeIntervals();
  return s;
}

TEST(TrackSettings, IntervalsOfTheKindInForce) {
  const struct {
    int mode, unit, value;
    std::int64_t time_ms, distance_m, frames;
  } cases[] = {
      {0, 0, 1, 1000, 0, 0},
      {0, 0, 5, 5000, 0, 0},
      {0, 1, 2, 120000, 0, 0},
      {0, 2, 3, 10800000, 0, 0},
      {1, 0, 250, 0, 250, 0},
      {1, 1, 3, 0, 3000, 0},
      {2, 0, 10, 0, 0, 10},
      {2, 1, 7, 0, 0, 7},
      // A unit outside the lists leaves the interval as it was.
      {0, 3, 5, 0, 0, 0},
      {1, 2, 5, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const TrackSettings s = Settings(c.mode, c.unit, c.value);
    EXPECT_EQ(s.time_interval_ms, c.time_ms) << c.mode << " " << c.unit << " " << c.value;
    EXPECT_EQ(s.distance_interval_m, c.distance_m) << c.mode << " " << c.unit << " " << c.value;
    EXPECT_EQ(s.frame_interval, c.frames) << c.mode << " " << c.unit << " " << c.value;
  }
  // Switching kinds keeps the other kinds' intervals.
  TrackSettings s = Settings(0, 1, 2);
  s.TrkMode = 1;
  s.TrkInt = 1;
  s.ComputeIntervals();
  EXPECT_EQ(s.time_interval_ms, 120000);
  EXPECT_EQ(s.distance_interval_m, 2000);
}

TEST(TrackSettings, DialogLoadsAndSavesTheKindInForce) {
  const TrackSetupState fresh;
  EXPECT_EQ(fresh.RadioGroup1, 0);
  EXPECT_EQ(fresh.seDistValue, 100);
  EXPECT_EQ(fresh.seKadrValue, 10);
  EXPECT_TRUE(fresh.TimeControlsEnabled());
  EXPECT_FALSE(fresh.DistControlsEnabled() || fresh.KadrControlsEnabled());

  TrackSettings s = Settings(1, 1, 5);
  s.Correction = false;
  s.CorrectionValue = 40;
  s.ViewTrek = true;
  s.LLView = false;
  TrackSetupState d = LoadTrackSetup(s);
  EXPECT_EQ(d.RadioGroup1, 1);
  EXPECT_TRUE(d.DistControlsEnabled());
  EXPECT_EQ(d.cbDistInt, 1);
  EXPECT_EQ(d.seDistValue, 5);
  EXPECT_EQ(d.seTimeValue, 1);  // not loaded: not the kind in force
  EXPECT_EQ(d.seKadrValue, 10);
  EXPECT_FALSE(d.cbKorr);
  EXPECT_EQ(d.seKorr, 40);
  EXPECT_TRUE(d.CheckBox2);
  EXPECT_FALSE(d.CheckBox1);

  // "Сохранить" with the frames kind: TrkInt stays, the frame interval follows.
  d.RadioGroup1 = 2;
  d.seKadrValue = 300;
  d.cbKorr = true;
  SaveTrackSetup(d, s);
  EXPECT_EQ(s.TrkMode, 2);
  EXPECT_EQ(s.TrkInt, 1);
  EXPECT_EQ(s.TrkValue, 300);
  EXPECT_EQ(s.frame_interval, 300);
  EXPECT_EQ(s.distance_interval_m, 5000);
  EXPECT_TRUE(s.Correction);
  EXPECT_TRUE(s.ViewTrek);

  // Values outside the spin fields' ranges are held in them.
  TrackSettings wild = Settings(0, 0, 500);
  wild.CorrectionValue = 0;
  const TrackSetupState w = LoadTrackSetup(wild);
  EXPECT_EQ(w.seTimeValue, 60);
  EXPECT_EQ(w.seKorr, 1);
}

TEST(TrackSettings, KeysReadFromTheSettingsFileAreBroughtIntoTheirRanges) {
  // Each row: the TrkSave lines of a settings file and the settings read.
  const struct {
    const char* lines;
    int mode, unit, value;
    int correction;
    double utc_offset;
  } cases[] = {
      {"", 0, 0, 1, 100, 4},
      {"TrkMode=1\nTrkInt=1\nTrkValue=20\nCorrectionValue=30\nUtcOffset=-3.5", 1, 1, 20, 30, -3.5},
      {"UtcOffset=5,5", 0, 0, 1, 100, 5.5},
      {"UtcOffset=5.3", 0, 0, 1, 100, 5.5},  // onto the half-hour steps
      {"UtcOffset=+14", 0, 0, 1, 100, 14},
      // Out of range: choices and the offset fall back to their defaults,
      // sizes and thresholds go to the nearer end.
      {"TrkMode=99\nTrkInt=-5\nTrkValue=-7\nCorrectionValue=-20", 0, 0, 1, 1, 4},
      {"TrkMode=1\nTrkInt=2\nTrkValue=5000\nCorrectionValue=250", 1, 0, 1000, 100, 4},
      {"TrkMode=0\nTrkValue=100", 0, 0, 60, 100, 4},
      {"TrkMode=2\nTrkInt=2\nTrkValue=20000", 2, 2, 10000, 100, 4},
      {"UtcOffset=14.5", 0, 0, 1, 100, 4},
      {"UtcOffset=-13", 0, 0, 1, 100, 4},
      {"UtcOffset=east\nTrkMode=one", 0, 0, 1, 100, 4},
      {"UtcOffset=nan", 0, 0, 1, 100, 4},
      {"UtcOffset=1e300", 0, 0, 1, 100, 4},
  };
  for (const auto& c : cases) {
    const TrackSettings s = ReadTrackSettings(IniFile::Parse(std::string("[TrkSave]\n") + c.lines));
    EXPECT_EQ(s.TrkMode, c.mode) << c.lines;
    EXPECT_EQ(s.TrkInt, c.unit) << c.lines;
    EXPECT_EQ(s.TrkValue, c.value) << c.lines;
    EXPECT_EQ(s.CorrectionValue, c.correction) << c.lines;
    EXPECT_EQ(s.UtcOffset, c.utc_offset) << c.lines;
  }
  // The intervals are derived from the values as bounded.
  const TrackSettings negative = ReadTrackSettings(IniFile::Parse("[TrkSave]\nTrkValue=-5\n"));
  EXPECT_EQ(negative.time_interval_ms, 1000);
}

TEST(TrackSettings, KeysAreWrittenInTheirOrderAndReadBack) {
  TrackSettings s;
  s.TrkMode = 1;
  s.TrkInt = 1;
  s.TrkValue = 3;
  s.Correction = false;
  s.CorrectionValue = 7;
  s.LLView = false;
  s.ViewTrek = true;
  s.UtcOffset = -9.5;
  IniFile ini;
  WriteTrackSettings(ini, s);
  EXPECT_EQ(
      ini.Text(),
      "[TrkSave]\r\nLLView=0\r\nViewTrek=1\r\nViewMode=1\r\nTrkMode=1\r\nTrkInt=1\r\nTrkValue=3\r\n"
      "map_visible=0\r\nCorrection=0\r\nCorrectionValue=7\r\nUtcOffset=-9.5\r\n");
  const TrackSettings back = ReadTrackSettings(ini);
  EXPECT_EQ(back.TrkMode, 1);
  EXPECT_EQ(back.distance_interval_m, 3000);
  EXPECT_FALSE(back.Correction);
  EXPECT_EQ(back.UtcOffset, -9.5);
  s.UtcOffset = 4;
  WriteTrackSettings(ini, s);
  EXPECT_EQ(ini.Value("TrkSave", "UtcOffset"), "4");
}

TEST(TrackSettings, DialogCarriesTheUtcOffset) {
  TrackSettings s;
  s.UtcOffset = 5.5;
  TrackSetupState d = LoadTrackSetup(s);
  EXPECT_EQ(d.seUtcOffset, 5.5);
  d.seUtcOffset = -2.5;
  SaveTrackSetup(d, s);
  EXPECT_EQ(s.UtcOffset, -2.5);
  EXPECT_EQ(TrackSetupState{}.seUtcOffset, 4);
}

// Feeds point times (seconds after a base time) and odometer readings to the
// spacing test and returns which ones passed.
std::vector<bool> Passes(const TrackSettings& settings,
                         const std::vector<std::pair<int, std::uint32_t>>& points) {
  TrackSpacing spacing;
  spacing.Reset();
  std::vector<bool> out;
  for (const auto& [seconds, metres] : points) {
    spacing.Update(AddSeconds({2012, 3, 7, 10, 5, 0}, seconds), metres);
    out.push_back(SpacingTest(spacing, settings, false));
  }
  return out;
}

TEST(TrackSpacing, KindsAreStrict) {
  using V = std::vector<bool>;
  // Time, 1 s: the first point passes (last time 0 is 1899); a point exactly
  // 1000 ms after the last accepted one does not, 2 s does.
  EXPECT_EQ(
      Passes(Settings(0, 0, 1), {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {5, 0}, {4, 0}, {3, 0}}),
      (V{true, false, true, false, true, false, false, true}));
  // Time, 1 min.
  EXPECT_EQ(Passes(Settings(0, 1, 1), {{0, 0}, {60, 0}, {61, 0}, {121, 0}, {122, 0}}),
            (V{true, false, true, false, true}));
  // Distance, 100 m: more than 100 m of odometer; standing still gives none.
  EXPECT_EQ(Passes(Settings(1, 0, 100),
                   {{0, 5000}, {1, 5100}, {2, 5101}, {3, 5101}, {4, 5101}, {5, 5202}}),
            (V{true, false, true, false, false, true}));
  // Distance, 1 km; the odometer going back counts by its size.
  EXPECT_EQ(Passes(Settings(1, 1, 1), {{0, 1000}, {1, 2000}, {2, 2001}, {3, 999}}),
            (V{false, true, false, true}));
  // Frames, 10: a point after every 11 examined frames with a fix.
  std::vector<std::pair<int, std::uint32_t>> frames(25, {0, 0});
  V expected(25, false);
  expected[10] = expected[21] = true;
  EXPECT_EQ(Passes(Settings(2, 0, 10), frames), expected);
}

TEST(TrackSpacing, ForcedPoints) {
  const TrackSettings s = Settings(0, 0, 1);
  TrackSpacing spacing;
  spacing.Update({2012, 3, 7, 10, 5, 0}, 0);
  ASSERT_TRUE(SpacingTest(spacing, s, false));
  spacing.Update({2012, 3, 7, 10, 5, 1}, 0);
  EXPECT_FALSE(SpacingTest(spacing, s, false));
  EXPECT_TRUE(SpacingTest(spacing, s, true));
  // A forced pass does not move the last time: 10:05:02 is 2 s after 10:05:00.
  spacing.Update({2012, 3, 7, 10, 5, 2}, 0);
  EXPECT_TRUE(SpacingTest(spacing, s, false));

  // The navigator's request holds until the navigator clears it.
  spacing.navigator_request = true;
  EXPECT_TRUE(SpacingTest(spacing, s, false));
  EXPECT_TRUE(SpacingTest(spacing, s, false));
  spacing.navigator_request = false;
  EXPECT_FALSE(SpacingTest(spacing, s, false));

  // Reset starts the counters afresh and leaves the request.
  spacing.navigator_request = true;
  spacing.point_count = 9;
  spacing.Reset();
  EXPECT_EQ(spacing.last_time_ms, 0);
  EXPECT_EQ(spacing.point_count, 0);
  EXPECT_TRUE(spacing.navigator_request);
}

using SilentHost = test::StubHost;

TEST(TrackSpacing, PositionJumpForcesOnePointAndIsCleared) {
  std::vector<std::uint8_t> bytes(4 * kPackedUnitSize, 0);
  test::PutHeader(bytes, 0, test::MakeHeader(0));
  auto source = test::MemorySource(bytes);
  source->Open("jump.wq", false);
  SilentHost host;
  PlaybackEngine engine(*source, host);
  engine.OnSourceOpened();
  engine.SetBarWidth(100);
  engine.MainBarPress(10, MouseButton::Left);
  ASSERT_TRUE(engine.PositionJump());

  const TrackSettings s = Settings(0, 0, 1);
  TrackSpacing spacing;
  spacing.Update({2012, 3, 7, 10, 5, 0}, 0);
  ASSERT_TRUE(SpacingTest(spacing, s, false));
  EXPECT_TRUE(SpacingTest(spacing, s, engine));
  EXPECT_FALSE(engine.PositionJump());
  EXPECT_FALSE(SpacingTest(spacing, s, engine));
}

// Runs the jump filter over positions that all passed the spacing test, as
// the GPX step does, and returns which were written.
std::vector<bool> Filtered(const TrackSettings& settings,
                           const std::vector<GpsPosition>& positions) {
  GpxExportState state;
  std::vector<bool> written;
  for (const GpsPosition& p : positions) {
    const bool w = JumpFilterAccepts(state, settings, p);
    if (w) state.first_point = false;
    state.previous = p;
    written.push_back(w);
  }
  return written;
}

GpsPosition At(double latitude, double longitude) { return {latitude, longitude, true}; }

TEST(JumpFilter, FarPositionsAreDropped) {
  using V = std::vector<bool>;
  TrackSettings s;
  // A, B 1.5 degree away, C and D next to A: B is far from A, C far from B.
  const std::vector<GpsPosition> abcd = {At(55.75, 37.6), At(57.25, 37.6), At(55.7501, 37.6001),
                                         At(55.7502, 37.6002)};
  EXPECT_EQ(Filtered(s, abcd), (V{true, false, false, true}));
  // Longitude alone decides as well.
  EXPECT_EQ(Filtered(s, {At(55.75, 37.6), At(55.75, 36.1), At(55.75, 36.2)}),
            (V{true, false, true}));
  // A lasting move to a new place is followed after one dropped point.
  EXPECT_EQ(Filtered(s, {At(55.75, 37.6), At(59.9, 30.3), At(59.9001, 30.3), At(59.9002, 30.3)}),
            (V{true, false, true, true}));
  // At 1 the threshold is 0.01 degree, strict.
  s.CorrectionValue = 1;
  EXPECT_EQ(Filtered(s, {At(55.75, 37.6), At(55.7599, 37.6), At(55.77, 37.6), At(55.775, 37.6)}),
            (V{true, true, false, true}));
  // The first point is written wherever it is; off writes everything.
  EXPECT_EQ(Filtered(s, {At(10, 10)}), (V{true}));
  s.Correction = false;
  EXPECT_EQ(Filtered(s, abcd), (V{true, true, true, true}));
}

}  // namespace
}  // namespace wq
