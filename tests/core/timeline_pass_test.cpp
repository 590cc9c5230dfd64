// The speed timeline pass: the series it gathers from a generated recording
// (every frame, in time order, with its speed, cause, camera and GPS fix) and
// from hand-laid records (gaps, cause runs, sampling, a block that wraps
// round the card, undated frames, Stop), and that it leaves the player's
// position where it stood.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "core/player/playback_engine.h"
#include "core/recording/frame_walk.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"
#include "core/sample/sample_generator.h"
#include "core/timeline/timeline_pass.h"
#include "fake_host.h"
#include "recording_builder.h"

namespace wq {
namespace {

constexpr std::int64_t kUnit = kPackedUnitSize;
const std::int64_t kBase = DateTime{2012, 3, 5, 12, 0, 0}.SecondsSince2000();

struct Player {
  explicit Player(std::vector<std::uint8_t> bytes) : source(test::MemorySource(std::move(bytes))) {
    source->Open("rec.wq", false);
    host.engine = &engine;
    engine.OnSourceOpened();
  }
  std::unique_ptr<RecordingSource> source;
  test::StubHost host;
  PlaybackEngine engine{*source, host};
};

// One monochrome packed record (2 Units) per entry.
struct Laid {
  std::int32_t unit;
  std::int64_t second;  // after kBase
  int speed = 0;
  int cause = 0;
  int camera = 0;
  bool gps = false;
};

std::vector<std::uint8_t> Lay(int units, const std::vector<Laid>& records) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(units) * kUnit, 0);
  std::uint32_t counter = 1;
  for (const Laid& r : records) {
    FrameHeader h;
    h.SetFlags(static_cast<std::uint8_t>(r.camera));
    h.SetFrameCounter(counter++);
    h.SetDateTime(DateTime{2012, 3, 5, 12, static_cast<int>(r.second / 60),
                           static_cast<int>(r.second % 60)});
    h.SetFps(5);
    h.SetSpeedPresent(true);
    h.SetSpeed(static_cast<std::uint8_t>(r.speed));
    h.SetCause(static_cast<std::uint8_t>(r.cause));
    if (r.gps)
      h.SetGps(55.75, 37.62);
    else
      h.SetGpsChars("         ", "          ");
    h.SealCrc();
    test::PutHeader(bytes, r.unit * kUnit, h);
  }
  return bytes;
}

std::vector<std::tuple<std::int32_t, std::int64_t, int, int, int, bool>> Rows(
    const SpeedSeries& series) {
  std::vector<std::tuple<std::int32_t, std::int64_t, int, int, int, bool>> rows;
  for (const SpeedPoint& p : series.Points())
    rows.emplace_back(p.unit, p.seconds - kBase, p.speed, p.cause, p.channel, p.GpsValid());
  return rows;
}

TEST(TimelinePass, GeneratedRecordingGivesEveryFrameInTimeOrder) {
  SampleOptions options;
  options.cameras = 2;
  options.seconds = 6;
  options.fps = 2;
  options.gaps = true;  // invalid Units between some records
  MemorySampleSink sink;
  const SampleSummary summary = GenerateSample(options, sink);
  Player player(sink.Bytes());
  RecordingSource& source = *player.source;

  // What each frame record says, read the way forward stepping reads it.
  std::vector<std::tuple<std::int32_t, std::int64_t, int, int, int, bool>> expected;
  WalkFrames(source, [&](std::int32_t unit, RecordingSource& s) {
    const FrameHeader& h = s.Header();
    expected.emplace_back(unit, h.ExtractDateTime().SecondsSince2000() - kBase, h.Speed(),
                          h.Cause(), h.ChannelIndex(), h.ParseGps().valid);
    return true;
  });
  ASSERT_EQ(static_cast<std::int64_t>(expected.size()), summary.records);

  SpeedSeries series;
  const TimelineOutcome outcome = TimelinePass(player.engine, player.host, 0, 0, series);
  EXPECT_TRUE(outcome.ran);
  EXPECT_EQ(outcome.stride, 1);
  EXPECT_FALSE(outcome.stopped);
  EXPECT_EQ(Rows(series), expected);
  EXPECT_EQ(series.FirstSeconds(), options.start.SecondsSince2000());
  EXPECT_EQ(series.EndSeconds(), options.start.SecondsSince2000() + options.seconds);
  EXPECT_TRUE(series.Gaps().empty());
  EXPECT_EQ(series.Channels(), (std::vector<int>{0, 1}));
  // The generator's route drives and has a fix part of the time.
  bool moving = false, fix = false;
  for (const SpeedPoint& p : series.Points()) {
    moving |= p.speed > 0;
    fix |= p.GpsValid();
  }
  EXPECT_TRUE(moving);
  EXPECT_TRUE(fix);
}

TEST(TimelinePass, GapsAndCauseRunsFollowTheFrameTimes) {
  // Two stretches of recording 20 s apart; the cause changes within the
  // first; a stretch of zero Units between records is no gap in time.
  Player player(Lay(30, {{0, 0, 40, 6},
                         {2, 1, 45, 6, 1, true},
                         {4, 2, 50, 2},
                         {10, 3, 55, 2, 1},  // behind 4 Units of nothing
                         {12, 23, 0, 3},
                         {14, 24, 5, 3}}));
  SpeedSeries series;
  TimelinePass(player.engine, player.host, 0, 0, series);
  using Row = std::tuple<std::int32_t, std::int64_t, int, int, int, bool>;
  EXPECT_EQ(Rows(series), (std::vector<Row>{{0, 0, 40, 6, 0, false},
                                            {2, 1, 45, 6, 1, true},
                                            {4, 2, 50, 2, 0, false},
                                            {10, 3, 55, 2, 1, false},
                                            {12, 23, 0, 3, 0, false},
                                            {14, 24, 5, 3, 0, false}}));
  const auto gaps = series.Gaps();
  ASSERT_EQ(gaps.size(), 1u);
  EXPECT_EQ(gaps[0].from - kBase, 4);
  EXPECT_EQ(gaps[0].to - kBase, 23);
  const auto spans = series.CauseSpans();
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(std::make_tuple(spans[0].from - kBase, spans[0].to - kBase, spans[0].cause),
            std::make_tuple(0, 2, 6));
  EXPECT_EQ(std::make_tuple(spans[1].from - kBase, spans[1].to - kBase, spans[1].cause),
            std::make_tuple(2, 4, 2));
  EXPECT_EQ(std::make_tuple(spans[2].from - kBase, spans[2].to - kBase, spans[2].cause),
            std::make_tuple(23, 25, 3));
  // A time inside the gap finds the nearer side; the first of a second's
  // records is the one a click lands on.
  EXPECT_EQ(series.Nearest(kBase + 6)->unit, 10);
  EXPECT_EQ(series.Nearest(kBase + 20)->unit, 12);
  EXPECT_EQ(series.Nearest(kBase + 99)->unit, 14);
  EXPECT_EQ(series.Nearest(kBase - 99)->unit, 0);
}

TEST(TimelinePass, WrappedCardIsOrderedByTimeAndTheBlockWraps) {
  // A card the recorder went round: its newest frames (seconds 10-11) stand
  // before its oldest (seconds 0-2).
  const std::vector<Laid> records = {
      {0, 10, 1}, {2, 11, 2}, {4, 0, 3}, {6, 1, 4}, {8, 2, 5}};
  {
    Player player(Lay(10, records));
    SpeedSeries series;
    TimelinePass(player.engine, player.host, 0, 0, series);
    std::vector<std::int32_t> units;
    for (const SpeedPoint& p : series.Points()) units.push_back(p.unit);
    EXPECT_EQ(units, (std::vector<std::int32_t>{4, 6, 8, 0, 2}));
    // A position on the card is told the time of the record holding it.
    EXPECT_EQ(series.SecondsAtUnit(3).value() - kBase, 11);
    EXPECT_EQ(series.SecondsAtUnit(4).value() - kBase, 0);
    EXPECT_EQ(series.SecondsAtUnit(9).value() - kBase, 2);
  }
  {
    // Block from Unit 6 round to Unit 2, end excluded: Units 6, 8 and 0.
    Player player(Lay(10, records));
    SpeedSeries series;
    TimelinePass(player.engine, player.host, 6, 2, series);
    std::vector<std::int32_t> units;
    for (const SpeedPoint& p : series.Points()) units.push_back(p.unit);
    EXPECT_EQ(units, (std::vector<std::int32_t>{6, 8, 0}));
  }
}

TEST(TimelinePass, StrideKeepsEveryNthRecordAndWidensTheGapLimit) {
  std::vector<Laid> records;
  for (int i = 0; i < 12; ++i) records.push_back({2 * i, i, i});
  Player player(Lay(24, records));
  SpeedSeries series;
  const TimelineOutcome outcome = TimelinePass(player.engine, player.host, 0, 0, series, 3);
  EXPECT_EQ(outcome.stride, 3);
  std::vector<int> speeds;
  for (const SpeedPoint& p : series.Points()) speeds.push_back(p.speed);
  EXPECT_EQ(speeds, (std::vector<int>{0, 3, 6, 9}));
  // Three seconds between sampled points are sampling, not a gap.
  EXPECT_TRUE(series.Gaps(SampledGapSeconds(series, outcome.stride)).empty());
  EXPECT_EQ(outcome.examined, 4);
}

TEST(TimelinePass, StrideGrowsWithTheSource) {
  EXPECT_EQ(TimelineStride(0), 1);
  EXPECT_EQ(TimelineStride(250000), 1);  // an hour of four cameras and more
  EXPECT_EQ(TimelineStride(250005), 2);
  EXPECT_EQ(TimelineStride(2 * 1024 * 1024), 9);  // a 32 GB card, packed
}

TEST(TimelinePass, UndatedFramesAreCountedAndLeftOut) {
  std::vector<std::uint8_t> bytes = Lay(6, {{0, 0, 10}, {4, 2, 30}});
  FrameHeader h;
  h.SetFlags(0);
  h.SetDateTime(DateTime{2012, 4, 30, 12, 0, 1});
  h.bytes()[10] = 0x31;  // 31 April
  h.SealCrc();
  test::PutHeader(bytes, 2 * kUnit, h);
  Player player(bytes);
  SpeedSeries series;
  const TimelineOutcome outcome = TimelinePass(player.engine, player.host, 0, 0, series);
  EXPECT_EQ(outcome.undated, 1);
  ASSERT_EQ(series.Points().size(), 2u);
  EXPECT_EQ(series.Points()[1].unit, 4);
}

TEST(TimelinePass, StopEndsThePassAndThePositionStaysWhereItStood) {
  std::vector<Laid> records;
  for (int i = 0; i < 20; ++i) records.push_back({2 * i, i});
  Player player(Lay(40, records));
  player.source->SetPosition(6 * kUnit);
  player.engine.SyncBarToStream();
  player.host.stop_after = 5;
  SpeedSeries series;
  const TimelineOutcome outcome = TimelinePass(player.engine, player.host, 0, 0, series);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(series.Points().size(), 5u);
  EXPECT_TRUE(player.host.busy_seen);
  EXPECT_FALSE(player.engine.Busy());
  EXPECT_EQ(player.source->Position(), 6 * kUnit);
  EXPECT_EQ(player.engine.Bar().position, 6);
}

TEST(TimelinePass, RefusedWhileAnotherCommandIsBusy) {
  Player player(Lay(4, {{0, 0}}));
  player.engine.SetBusy(true);
  SpeedSeries series;
  series.Add({});
  EXPECT_FALSE(TimelinePass(player.engine, player.host, 0, 0, series).ran);
  EXPECT_TRUE(series.Empty());
  EXPECT_TRUE(player.engine.Busy());
}

}  // namespace
}  // namespace wq
