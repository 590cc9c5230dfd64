// "Последний клип": the newest frame record of a card the recorder went
// round, found by 1024 samples of three Units; small sources, unsigned
// counters, no valid header at all, Stop and the busy flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/clips/search_pass.h"
#include "core/player/playback_engine.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"
#include "core/sample/sample_generator.h"
#include "recording_builder.h"
#include "temp_files.h"

#include "fake_host.h"

namespace wq {
namespace {

constexpr std::int64_t kUnit = kPackedUnitSize;

using Host = test::StubHost;

using test::LoggingStream;

struct Player {
  explicit Player(std::unique_ptr<RecordingSource> s, const std::string& path = "card.wq")
      : source(std::move(s)), engine(*source, host) {
    source->Open(path, false);
    engine.OnSourceOpened();
  }
  // Puts the player at `unit`, as a step or a bar click would have left it.
  void StandAt(std::int32_t unit) {
    source->SetPosition(unit * source->UnitSize());
    engine.SyncBarToStream();
  }
  std::unique_ptr<RecordingSource> source;
  Host host;
  PlaybackEngine engine;
};

// ---- A wrapped card --------------------------------------------------------------

// Removes a file the tests made once they have all run.
struct RemoveAtExit {
  std::string path;
  ~RemoveAtExit() { std::remove(path.c_str()); }
};

// A generated sample written to `path`, as wqtool generate writes it.
SampleSummary GenerateToFile(const SampleOptions& options, const std::string& path) {
  MemorySampleSink sink;
  const SampleSummary summary = GenerateSample(options, sink);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(sink.Bytes().data()),
             static_cast<std::streamsize>(sink.Bytes().size()));
  return summary;
}

struct Card {
  std::string path;
  std::int32_t newest_unit = -1;
  std::uint32_t last_counter = 0;
};

// A 128 MiB card image of colour records (3 Units), written round once and on
// to about its middle: 8192 Units, one sample every 8.
const Card& WrappedCard() {
  static const Card card = [] {
    Card c;
    c.path = wqtest::TempFile("wrapped_card.wq");
    SampleOptions options;
    options.card_size = 128 << 20;
    options.wrap = true;
    options.cameras = 3;
    const SampleSummary summary = GenerateToFile(options, c.path);
    c.last_counter = summary.last_counter;
    c.newest_unit = summary.newest_unit;
    return c;
  }();
  static const RemoveAtExit remove{card.path};
  return card;
}

// The greatest distance in Units between two samples' first Units.
std::int64_t SampleSpacing(std::int64_t units) {
  const std::int64_t span = units - kLastClipSampleUnits;
  return (span + kLastClipSamples - 2) / (kLastClipSamples - 1);
}

TEST(LastClip, FindsTheNewestRecordMidCard) {
  const Card& card = WrappedCard();
  Player player(std::make_unique<RecordingSource>(), card.path);
  const std::int32_t units = player.engine.Bar().maximum;
  ASSERT_EQ(units, 8192);
  // Mid-card, so neither the first nor the last record is the newest.
  ASSERT_GT(card.newest_unit, units / 4);
  ASSERT_LT(card.newest_unit, units * 3 / 4);
  player.StandAt(100);

  const LastClipOutcome outcome = LastClip(player.engine, player.host);
  ASSERT_TRUE(outcome.found);
  EXPECT_EQ(outcome.samples, kLastClipSamples);
  EXPECT_EQ(player.host.pumps, kLastClipSamples);
  const std::int64_t found_unit = outcome.position / kUnit;
  // To the sampling resolution: one sample of three Units every 8 or 9 Units.
  EXPECT_LE(found_unit, card.newest_unit);
  EXPECT_LE(card.newest_unit - found_unit, SampleSpacing(units));
  EXPECT_LE(outcome.counter, card.last_counter);
  EXPECT_GE(outcome.counter, card.last_counter - 3);  // at most three records behind
  // The newest record is shown and the bar stands behind it.
  EXPECT_EQ(player.engine.PictureHeader().FrameCounter(), outcome.counter);
  EXPECT_EQ(player.engine.Bar().position, found_unit + 3);
  EXPECT_FALSE(player.engine.Busy());
  EXPECT_GT(player.host.presented, kLastClipSamples / 2);  // the samples are shown as they are met
}

// A recording that never went round: 60 s of four cameras, 3600 Units, whose
// newest record starts three Units before the end. Whole steps of 3600 div
// 1024 = 3 Units would sample only the first 3072 Units.
TEST(LastClip, FindsTheNewestRecordAtTheEndOfAPlainRecording) {
  const std::string path = wqtest::TempFile("plain_four_cameras.wq");
  const RemoveAtExit remove{path};
  SampleOptions options;
  options.seconds = 60;
  const SampleSummary summary = GenerateToFile(options, path);
  const std::uint32_t last_counter = summary.last_counter;
  const std::int32_t newest_unit = summary.newest_unit;

  Player player(std::make_unique<RecordingSource>(), path);
  const std::int32_t units = player.engine.Bar().maximum;
  ASSERT_EQ(units, 3600);
  ASSERT_EQ(newest_unit, units - 3);
  const LastClipOutcome outcome = LastClip(player.engine, player.host);
  ASSERT_TRUE(outcome.found);
  const std::int64_t found_unit = outcome.position / kUnit;
  EXPECT_LE(found_unit, newest_unit);
  EXPECT_LE(newest_unit - found_unit, SampleSpacing(units));
  // The last sample reads the final three Units: the newest record itself.
  EXPECT_EQ(outcome.counter, last_counter);
  EXPECT_EQ(player.engine.PictureHeader().FrameCounter(), last_counter);
  EXPECT_EQ(player.engine.PictureHeader().RawDateTime(), (DateTime{2012, 3, 7, 14, 5, 59}));
}

TEST(LastClip, StopEndsTheSearchAfterTheCurrentSample) {
  const Card& card = WrappedCard();
  Player player(std::make_unique<RecordingSource>(), card.path);
  player.host.on_pump = [&](int pump) {
    if (pump == 10) player.engine.Stop();
  };
  const LastClipOutcome outcome = LastClip(player.engine, player.host);
  EXPECT_EQ(outcome.samples, 10);
  ASSERT_TRUE(outcome.found);
  // The newest among the first ten samples, which lie at the card's start.
  EXPECT_LT(outcome.position / kUnit, 10 * 8);
  EXPECT_EQ(player.engine.PictureHeader().FrameCounter(), outcome.counter);
  EXPECT_FALSE(player.engine.Busy());
}

// ---- Small hand-built sources ----------------------------------------------------

TEST(LastClip, SmallSources) {
  struct Case {
    const char* name;
    int units;
    std::vector<std::pair<std::int32_t, std::uint32_t>> records;  // Unit, FrameCounter (monochrome)
    std::int32_t expected;  // Unit of the newest record found; -1: none
  };
  const std::vector<Case> cases = {
      {"fewer Units than samples: every Unit is looked at",
       8,
       {{0, 5}, {2, 9}, {4, 50}, {6, 70}},
       6},
      {"the newest record first", 8, {{0, 70}, {2, 9}, {4, 50}, {6, 5}}, 0},
      {"counters compare unsigned", 8, {{0, 0xFFFFFFF0u}, {2, 5}}, 0},
      {"equal counters: the first met", 8, {{0, 7}, {2, 7}}, 0},
      {"a counter of 0 is still a newest record", 8, {{1, 0}}, 1},
      {"no valid header: the player stays where it stood", 8, {}, -1},
      {"a source shorter than three Units", 2, {{0, 3}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.units) * kUnit, 0);
    for (const auto& [unit, counter] : c.records)
      test::PutHeader(bytes, unit * kUnit, test::MakeHeader(0, 5, counter));
    std::vector<std::int64_t> log;
    Player player(std::make_unique<RecordingSource>(
        [&](const std::string&) { return std::make_unique<LoggingStream>(bytes, &log); }));
    player.StandAt(1);
    log.clear();
    const std::uint32_t shown_before = player.engine.PictureHeader().FrameCounter();

    const LastClipOutcome outcome = LastClip(player.engine, player.host);
    EXPECT_TRUE(outcome.ran);
    // One sample at each Unit from which three Units fit.
    EXPECT_EQ(outcome.samples, std::max(c.units - 2, 1));
    for (const std::int64_t at : log) EXPECT_LT(at, c.units * kUnit) << "read beyond the end";
    if (c.expected < 0) {
      EXPECT_FALSE(outcome.found);
      EXPECT_EQ(player.source->Position(), 1 * kUnit);
      EXPECT_EQ(player.engine.Bar().position, 1);
      EXPECT_EQ(player.engine.PictureHeader().FrameCounter(), shown_before);
    } else {
      ASSERT_TRUE(outcome.found);
      EXPECT_EQ(outcome.position, c.expected * kUnit);
      EXPECT_EQ(player.engine.PictureHeader().FrameCounter(), outcome.counter);
      EXPECT_EQ(player.engine.Bar().position, std::min(c.expected + 2, c.units));
    }
    EXPECT_FALSE(player.engine.Busy());
  }
}

TEST(LastClip, SamplesSpreadOverTheWholeSource) {
  // 2048 Units of nothing valid: 1024 samples of three Units, 2045 / 1023
  // Units apart, from the first Unit to the last; nothing found, the player
  // stays.
  std::vector<std::uint8_t> bytes(2048 * kUnit, 0);
  std::vector<std::int64_t> log;
  Player player(std::make_unique<RecordingSource>(
      [&](const std::string&) { return std::make_unique<LoggingStream>(bytes, &log); }));
  player.StandAt(700);
  log.clear();
  const LastClipOutcome outcome = LastClip(player.engine, player.host);
  EXPECT_FALSE(outcome.found);
  EXPECT_EQ(outcome.samples, kLastClipSamples);
  ASSERT_EQ(log.size(), 3u * kLastClipSamples);
  for (std::size_t k = 0; k < kLastClipSamples; ++k) {
    const std::int64_t first = log[3 * k];
    EXPECT_EQ(first, 2045 * static_cast<std::int64_t>(k) / 1023 * kUnit) << k;
    EXPECT_EQ(log[3 * k + 1], first + kUnit);
    EXPECT_EQ(log[3 * k + 2], first + 2 * kUnit);
  }
  EXPECT_EQ(log.back(), 2047 * kUnit);
  EXPECT_EQ(player.source->Position(), 700 * kUnit);
  EXPECT_EQ(player.engine.Bar().position, 700);
}

TEST(LastClip, RefusedWhileBusyOrWithoutASource) {
  std::vector<std::uint8_t> bytes(8 * kUnit, 0);
  test::PutHeader(bytes, 2 * kUnit, test::MakeHeader(0, 5, 3));
  Player player(test::MemorySource(bytes));
  player.StandAt(6);
  player.engine.SetBusy(true);
  EXPECT_FALSE(LastClip(player.engine, player.host).ran);
  EXPECT_EQ(player.engine.Bar().position, 6);
  EXPECT_TRUE(player.engine.Busy());

  player.engine.SetBusy(false);
  player.source->Close();
  EXPECT_FALSE(LastClip(player.engine, player.host).ran);
  EXPECT_FALSE(player.engine.Busy());
}

}  // namespace
}  // namespace wq
