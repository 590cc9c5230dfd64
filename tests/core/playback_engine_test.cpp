// Playback engine: stepping and wrapping, the backward search, channel
// filtering, marks and block bars, rate and timer, the wheel bound and the
// mouse rules, on hand-built recordings and on the conformance recordings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/player/playback_engine.h"
#include "core/recording/decoder.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"
#include "recording_builder.h"

#include "fake_host.h"

namespace wq {
namespace {

using test::MakeHeader;
using test::PutHeader;

// ---- Hand-built recordings ---------------------------------------------------

struct Rec {
  std::int32_t unit;
  int channel = 0;
  bool colour = false;
};

// `units` Units with a frame record at each Rec. Every sector word outside
// the headers is zero (an all-zero header fails its CRC), the payloads carry a
// pattern so that colour records decode to visible colour.
std::vector<std::uint8_t> Build(int units, const std::vector<Rec>& records, bool unpacked = false,
                                std::uint8_t fps = 5) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(units) * UnitSize(unpacked));
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 509);
  for (std::size_t s = 0; s < bytes.size(); s += kSectorSize) bytes[s] = bytes[s + 1] = 0;
  for (const Rec& r : records) {
    const auto flags = static_cast<std::uint8_t>(r.channel | (r.colour ? flag::kColour : 0) |
                                                 (unpacked ? flag::kUnpacked : 0));
    PutHeader(bytes, UnitOffset(r.unit, unpacked),
              MakeHeader(flags, fps, static_cast<std::uint32_t>(r.unit)));
  }
  return bytes;
}

std::vector<std::uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(std::string(WQ_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using TracingStream = test::LoggingStream;

// The window's bars: the main bar from x = 8, a fine seek bar of 450 pixels
// resting at 225.
constexpr BarGeometry kWindowBars{8, 450, 225};
constexpr int kLeft = kWindowBars.main_bar_left;

// ---- The host ------------------------------------------------------------------

// The stub host that also notes the first Unit of each record the main and
// the picture-in-picture windows are given.
class FakeHost : public test::StubHost {
 public:
  void PresentMain() override {
    main_units.push_back(ShownUnit());
    StubHost::PresentMain();
  }
  void PresentPip() override {
    pip_units.push_back(ShownUnit());
    StubHost::PresentPip();
  }

  // The first Unit of the record just decoded: the stream stands behind it.
  std::int64_t ShownUnit() const {
    return source->Position() / source->UnitSize() - engine->PictureHeader().RecordUnits();
  }

  RecordingSource* source = nullptr;
  std::vector<std::int64_t> main_units, pip_units;
};

// A source over bytes, the engine and a host, wired together.
class Player {
 public:
  explicit Player(std::vector<std::uint8_t> bytes, const BarGeometry& geometry = kWindowBars)
      : m_bytes(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes))),
        source([this](const std::string&) {
          return std::make_unique<TracingStream>(*m_bytes, &m_reads);
        }),
        engine(source, host, geometry) {
    host.source = &source;
    host.engine = &engine;
  }

  void Open() {
    source.Open("test.wq", false);
    engine.OnSourceOpened();
    m_reads.clear();
  }

  // Unit indexes of the reads since the last call.
  std::vector<std::int64_t> TakeReads() {
    std::vector<std::int64_t> units;
    for (std::int64_t at : m_reads) {
      // Playback never reads before the start or off a Unit boundary.
      EXPECT_GE(at, 0);
      EXPECT_EQ(at % source.UnitSize(), 0) << "read at byte " << at;
      units.push_back(at / source.UnitSize());
    }
    m_reads.clear();
    return units;
  }

  const std::vector<std::uint8_t>& Bytes() const { return *m_bytes; }

 private:
  std::shared_ptr<std::vector<std::uint8_t>> m_bytes;
  std::vector<std::int64_t> m_reads;

 public:
  FakeHost host;
  RecordingSource source;
  PlaybackEngine engine;
};

using Units = std::vector<std::int64_t>;

std::vector<std::uint8_t> PictureCopy(const PlaybackEngine& engine) {
  return {engine.Picture(), engine.Picture() + kPictureBytes};
}

bool IsGrey(const std::vector<std::uint8_t>& picture) {
  for (std::size_t i = 0; i < picture.size(); i += 4)
    if (picture[i] != picture[i + 1] || picture[i] != picture[i + 2]) return false;
  return true;
}

// ---- Block bar geometry ---------------------------------------------------------

TEST(BlockBars, PixelOfAUnit) {
  struct Case {
    std::int32_t unit, maximum;
    int width, left, pixel;
  } cases[] = {
      {0, 1000, 500, 8, 8},
      {500, 1000, 500, 8, 258},
      {1000, 1000, 500, 8, 508},
      {1, 4, 2, 8, 8},    // 0.5 rounds to the even 0
      {3, 4, 2, 8, 10},   // 1.5 rounds to 2
      {5, 4, 2, 8, 10},   // 2.5 rounds to 2
      {1, 3, 1, 8, 8},    // 1 / 3 = 0.33
      {2, 3, 1, 8, 9},    // 2 / 3 = 0.67
      {7, 0, 500, 8, 8},  // a bar without Units
      {7, 100, 0, 8, 8},  // a bar without pixels
      {2147483647, 2147483647, 1000, 8, 1008},
      {500, 1000, 500, 0, 250},    // a bar at its parent's left edge
      {500, 1000, 500, -30, 220},  // a bar scrolled partly out of its parent
      {7, 0, 500, 40, 40},
      // A column beyond any int stays where adding the left edge cannot overflow.
      {2147483647, 1, 1000, 2147483000, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.unit << " of " << c.maximum << " on " << c.width << " from " << c.left);
    EXPECT_EQ(BarPixel(c.unit, c.maximum, c.width, c.left), c.pixel);
  }
}

TEST(BlockBars, LayoutOfTheTwoCases) {
  auto bar = [](int left, int width, std::int32_t maximum, bool visible) {
    return BlockBar{left, width, maximum, maximum, visible};
  };
  const BlockBar hidden{kLeft};
  struct Case {
    const char* name;
    std::int32_t start, end;
    BlockBar start_bar, end_bar;
  } cases[] = {
      // Main bar of 1000 Units over 500 pixels: Unit i at i / 2 + 8.
      {"start before end", 100, 300, bar(58, 100, 200, true), hidden},
      {"end mark alone", 0, 300, bar(8, 150, 300, true), hidden},
      {"short block keeps 5 pixels", 100, 102, bar(58, 5, 2, true), hidden},
      {"start mark alone", 300, 0, bar(158, 350, 700, true), bar(8, 1, 0, true)},
      {"end before start (cyclic card)", 300, 100, bar(158, 350, 700, true), bar(8, 50, 100, true)},
      {"both at the same Unit", 200, 200, bar(108, 400, 800, true), bar(8, 100, 200, true)},
      {"start beyond the bar", 1200, 0, bar(508, 1, 0, true), bar(8, 1, 0, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BlockBars bars = LayOutBlockBars(c.start, c.end, 1000, 500, kLeft);
    EXPECT_EQ(bars.start, c.start_bar);
    EXPECT_EQ(bars.end, c.end_bar);
  }
  EXPECT_EQ(ResetBlockBars(kLeft).start, hidden);
  EXPECT_EQ(ResetBlockBars(kLeft).end, hidden);
  // The bars stand wherever the window put the main bar.
  EXPECT_EQ(LayOutBlockBars(300, 100, 1000, 500, 0).end, bar(0, 50, 100, true));
  // An empty main bar (no source) must not divide by zero.
  const BlockBars empty = LayOutBlockBars(0, 5, 0, 0, kLeft);
  EXPECT_EQ(empty.start.left, 8);
  EXPECT_EQ(empty.start.maximum, 5);
}

TEST(BlockBars, FillsFollowTheMainPosition) {
  BlockBars bars = LayOutBlockBars(100, 300, 1000, 500, kLeft);
  struct Case {
    std::int32_t main, start_fill;
  } cases[] = {{250, 150}, {100, 0}, {50, 0}, {400, 200}};
  for (const Case& c : cases) {
    FollowMainPosition(bars, c.main, 100);
    EXPECT_EQ(bars.start.position, c.start_fill) << "main " << c.main;
  }
  bars = LayOutBlockBars(300, 100, 1000, 500, kLeft);
  FollowMainPosition(bars, 60, 300);
  EXPECT_EQ(bars.start.position, 0);
  EXPECT_EQ(bars.end.position, 60);
  FollowMainPosition(bars, 900, 300);
  EXPECT_EQ(bars.start.position, 600);
  EXPECT_EQ(bars.end.position, 100);  // full: kept within its range
}

TEST(BlockBars, PointOnABar) {
  const BlockBar bar{58, 100, 200, 0, true};
  EXPECT_EQ(BlockBarPoint(bar, 0), 0);
  EXPECT_EQ(BlockBarPoint(bar, 25), 50);
  EXPECT_EQ(BlockBarPoint(bar, 100), 200);
  EXPECT_EQ(BlockBarPoint(bar, 140), 200);  // a drag past the end
  EXPECT_EQ(BlockBarPoint(bar, -9), 0);
  const BlockBar odd{8, 4, 10, 0, true};  // 2.5 Units per pixel
  EXPECT_EQ(BlockBarPoint(odd, 1), 2);    // 2.5 to the even 2
  EXPECT_EQ(BlockBarPoint(odd, 3), 8);    // 7.5 to the even 8
  EXPECT_EQ(BlockBarPoint(BlockBar{8, 0, 10, 0, true}, 3), 0);
}

// ---- Stepping --------------------------------------------------------------------

TEST(PlaybackEngine, MonochromeStepsForwardAndBack) {
  Player p(Build(6, {{0}, {2}, {4}}));
  p.Open();
  EXPECT_EQ(p.host.main_units, Units({0}));
  EXPECT_EQ(p.engine.Bar().maximum, 6);
  EXPECT_EQ(p.engine.Bar().position, 0);

  EXPECT_EQ(p.engine.StepForward(), Shown::Main);
  EXPECT_EQ(p.host.main_units.back(), 2);
  EXPECT_EQ(p.engine.Bar().position, 4);
  EXPECT_EQ(p.TakeReads(), Units({2, 3}));

  p.engine.StepForward();
  EXPECT_EQ(p.host.main_units.back(), 4);
  EXPECT_EQ(p.engine.Bar().position, 6);

  // A monochrome predecessor's header Unit is read at once.
  p.TakeReads();
  EXPECT_EQ(p.engine.StepBack(), Shown::Main);
  EXPECT_EQ(p.host.main_units.back(), 2);
  EXPECT_EQ(p.engine.Bar().position, 3);
  EXPECT_EQ(p.TakeReads(), Units({2, 3}));
  EXPECT_EQ(p.host.pumps, 0);
  EXPECT_EQ(p.host.main_units, Units({0, 2, 4, 2}));
}

TEST(PlaybackEngine, ColourStepBackTakesOneExtraUnit) {
  Player p(Build(12, {{0, 0, true}, {3, 0, true}, {6, 0, true}, {9, 0, true}}));
  p.Open();
  p.engine.StepForward();
  p.engine.StepForward();
  EXPECT_EQ(p.engine.Bar().position, 9);
  p.TakeReads();

  EXPECT_EQ(p.engine.StepBack(), Shown::Main);
  // Unit 4 is the second Unit of the record at 3; the search steps back once.
  EXPECT_EQ(p.TakeReads(), Units({4, 3, 4}));
  EXPECT_EQ(p.host.pumps, 1);
  EXPECT_EQ(p.host.main_units.back(), 3);
  EXPECT_EQ(p.engine.Bar().position, 4);
}

TEST(PlaybackEngine, StepBackFromTheStartFindsTheLastRecord) {
  struct Case {
    const char* name;
    std::vector<Rec> records;
    int units;
    std::int64_t last;
    Units reads;
  } cases[] = {
      {"monochrome last record", {{0}, {2}, {4}}, 6, 4, {4, 5}},
      {"colour last record", {{0, 0, true}, {3, 0, true}}, 6, 3, {4, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player p(Build(c.units, c.records));
    p.Open();
    ASSERT_EQ(p.engine.Bar().position, 0);
    EXPECT_EQ(p.engine.StepBack(), Shown::Main);
    EXPECT_EQ(p.host.main_units.back(), c.last);
    EXPECT_EQ(p.TakeReads(), c.reads);
  }
}

TEST(PlaybackEngine, StepBackFromTheStartIgnoresAPartialLastUnit) {
  // 100 bytes beyond the last whole Unit must not pull the search off the
  // Unit grid.
  auto bytes = Build(6, {{0}, {2}, {4}});
  bytes.resize(bytes.size() + 100, 0);
  Player p(std::move(bytes));
  p.Open();
  EXPECT_EQ(p.engine.StepBack(), Shown::Main);
  EXPECT_EQ(p.host.main_units.back(), 4);
  p.TakeReads();  // checks every read lies on a Unit boundary
}

TEST(PlaybackEngine, StepBackAfterAPartialLastUnitStaysOnTheGrid) {
  auto bytes = Build(6, {{0, 1}, {2, 1}, {4, 1}});
  bytes.resize(bytes.size() + 100, 0);
  Player p(std::move(bytes));
  p.Open();
  p.engine.StepForward();
  p.engine.StepForward();
  EXPECT_EQ(p.engine.StepForward(), std::nullopt);  // the 100 bytes of Unit 6
  ASSERT_EQ(p.source.Position(), UnitOffset(6, false) + 100);
  p.TakeReads();
  EXPECT_EQ(p.engine.StepBack(), Shown::Main);
  EXPECT_EQ(p.TakeReads(), Units({3, 2, 3}));
  EXPECT_EQ(p.host.main_units.back(), 2);
}

TEST(PlaybackEngine, ForwardStepWrapsAtTheEnd) {
  for (bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "playing" : "single steps");
    // The last record's Flags byte is 0 (channel 1, packed, monochrome): the
    // Unit buffer still holds its valid header when the wrap comes.
    Player p(Build(6, {{0, 1}, {2, 1}, {4, 0}}));
    p.Open();
    p.engine.SetRun(playing);
    p.engine.StepForward();
    p.engine.StepForward();
    ASSERT_EQ(p.host.main_units, Units({0, 2, 4}));
    p.TakeReads();

    if (playing) {
      // The wrap takes one attempt; the same tick goes on with the first frame.
      EXPECT_EQ(p.engine.TimerTick(), Shown::Main);
      EXPECT_EQ(p.host.main_units.back(), 0);
      EXPECT_EQ(p.engine.Bar().position, 2);
      EXPECT_EQ(p.TakeReads(), Units({0, 1}));
    } else {
      EXPECT_EQ(p.engine.StepForward(), std::nullopt);
      EXPECT_EQ(p.engine.Bar().position, 0);
      EXPECT_EQ(p.source.Position(), 0);
      EXPECT_EQ(p.TakeReads(), Units{});
      EXPECT_EQ(p.host.main_units.size(), 3u);
      EXPECT_EQ(p.engine.StepForward(), Shown::Main);
      EXPECT_EQ(p.host.main_units.back(), 0);
    }
  }
}

TEST(PlaybackEngine, InvalidUnitsSkippedWithinTheirBound) {
  // Records at Units 0 and 13 with eleven invalid Units between.
  {
    SCOPED_TRACE("single step reads one Unit");
    Player p(Build(20, {{0}, {13}}));
    p.Open();
    EXPECT_EQ(p.engine.StepForward(), std::nullopt);
    EXPECT_EQ(p.TakeReads(), Units({2}));
    EXPECT_EQ(p.engine.Bar().position, 3);
    EXPECT_EQ(p.host.panel_resets, 0);
  }
  {
    SCOPED_TRACE("a tick tries ten Units");
    Player p(Build(20, {{0}, {13}}));
    p.Open();
    p.engine.SetRun(true);
    EXPECT_EQ(p.engine.TimerTick(), std::nullopt);
    EXPECT_EQ(p.TakeReads(), Units({2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(p.engine.Bar().position, 12);
    EXPECT_EQ(p.engine.TimerTick(), Shown::Main);
    EXPECT_EQ(p.host.main_units.back(), 13);
    EXPECT_EQ(p.host.panel_resets, 1);
  }
  {
    SCOPED_TRACE("show next valid frame tries a hundred Units");
    Player p(Build(130, {{0}, {13}, {120}}));
    p.Open();
    EXPECT_EQ(p.engine.ShowNextValidFrame(), Shown::Main);
    EXPECT_EQ(p.host.main_units.back(), 13);
    p.source.SetPosition(UnitOffset(15, false));
    p.TakeReads();
    EXPECT_EQ(p.engine.ShowNextValidFrame(), std::nullopt);
    EXPECT_EQ(p.TakeReads().size(), 100u);
    EXPECT_EQ(p.engine.Bar().position, 115);
    EXPECT_EQ(p.host.panel_resets, 0);  // leaves the panel's bar alone
  }
}

TEST(PlaybackEngine, ChannelChoicesFilterWhatIsDrawn) {
  struct Case {
    const char* name;
    CameraLayout main;
    bool pip_exists;
    CameraLayout pip;
    bool exporting;
    std::vector<Shown> results;  // for channels 1, 0, 1, 0
  } cases[] = {
      {"all cameras",
       CameraLayout::All,
       false,
       CameraLayout::All,
       false,
       {Shown::Main, Shown::Main, Shown::Main, Shown::Main}},
      {"camera 2 only",
       CameraLayout::Channel2,
       false,
       CameraLayout::All,
       false,
       {Shown::Main, Shown::Nowhere, Shown::Main, Shown::Nowhere}},
      {"picture-in-picture on camera 1",
       CameraLayout::Channel2,
       true,
       CameraLayout::Channel1,
       false,
       {Shown::Main, Shown::Pip, Shown::Main, Shown::Pip}},
      {"picture-in-picture while exporting",
       CameraLayout::Quad,
       true,
       CameraLayout::All,
       true,
       {Shown::Main, Shown::Main, Shown::Main, Shown::Main}},
      {"camera 3 with quad picture-in-picture",
       CameraLayout::Channel3,
       true,
       CameraLayout::Quad,
       false,
       {Shown::Pip, Shown::Pip, Shown::Pip, Shown::Pip}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player p(Build(10, {{0, 0}, {2, 1}, {4, 0}, {6, 1}, {8, 0}}));
    p.engine.SetMainLayout(c.main);
    p.engine.SetPipExists(c.pip_exists);
    p.engine.SetPipLayout(c.pip);
    p.engine.SetExporting(c.exporting);
    p.Open();
    std::vector<Shown> results;
    int main_draws = 0, pip_draws = 0;
    const int channels[] = {1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
      // Single steps, with the timer off, read every record (while playing,
      // records nobody shows are passed over: see the next test).
      const auto shown = p.engine.StepForward();
      ASSERT_TRUE(shown.has_value());
      results.push_back(*shown);
      EXPECT_EQ(p.engine.CurrentChannel(), channels[i]);
      main_draws += LayoutAccepts(c.main, channels[i]);
      pip_draws += c.pip_exists && !c.exporting && LayoutAccepts(c.pip, channels[i]);
    }
    EXPECT_EQ(results, c.results);
    // Every step moves over one record, drawn or not: 2, 4, 6, then 8.
    EXPECT_EQ(p.engine.Bar().position, 10);
    EXPECT_EQ(p.host.main_units.size(),
              static_cast<std::size_t>(main_draws + LayoutAccepts(c.main, 0)));
    EXPECT_EQ(p.host.pip_units.size(),
              static_cast<std::size_t>(pip_draws +
                                       (c.pip_exists && !c.exporting && LayoutAccepts(c.pip, 0))));
  }
}

// Four cameras taking turns, record after record: camera (record number) mod 4.
std::vector<Rec> Interleaved(int records, bool colour) {
  std::vector<Rec> recs;
  for (int i = 0; i < records; ++i) recs.push_back({i * RecordUnits(colour), i % 4, colour});
  return recs;
}

TEST(PlaybackEngine, PlayingPassesOverRecordsNoWindowShows) {
  enum class Pip { None, Hidden, Visible };
  struct Case {
    const char* name;
    bool colour;
    CameraLayout main;
    Pip pip;                                          // on camera 3
    std::vector<std::int64_t> main_units, pip_units;  // drawn by four ticks
    std::vector<std::int64_t> first_tick_reads;
  } cases[] = {
      // Each tick reads three headers it passes over, then the shown record.
      {"camera 1, monochrome",
       false,
       CameraLayout::Channel1,
       Pip::None,
       {8, 16, 24, 32},
       {},
       {2, 4, 6, 8, 9}},
      {"camera 1, colour",
       true,
       CameraLayout::Channel1,
       Pip::None,
       {12, 24, 36, 48},
       {},
       {3, 6, 9, 12, 13}},
      {"camera 3", false, CameraLayout::Channel3, Pip::None, {4, 12, 20, 28}, {}, {2, 4, 5}},
      // A hidden picture-in-picture window shows nothing, so it keeps nothing.
      {"camera 1, camera 3 hidden",
       false,
       CameraLayout::Channel1,
       Pip::Hidden,
       {8, 16, 24, 32},
       {},
       {2, 4, 6, 8, 9}},
      // A visible one takes its camera's records too.
      {"camera 1 with camera 3 beside",
       false,
       CameraLayout::Channel1,
       Pip::Visible,
       {8, 16},
       {4, 12},
       {2, 4, 5}},
      {"every camera", false, CameraLayout::All, Pip::None, {2, 4, 6, 8}, {}, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player p(Build(40 * RecordUnits(c.colour), Interleaved(40, c.colour)));
    p.engine.SetMainLayout(c.main);
    p.engine.SetPipExists(c.pip != Pip::None);
    p.engine.SetPipLayout(CameraLayout::Channel3);
    p.engine.SetPipVisible(c.pip == Pip::Visible);
    p.Open();
    p.host.main_units.clear();
    p.host.pip_units.clear();
    p.engine.SetRun(true);
    for (int tick = 0; tick < 4; ++tick) {
      EXPECT_TRUE(p.engine.TimerTick().has_value()) << "tick " << tick;
      if (tick == 0) {
        EXPECT_EQ(p.TakeReads(), Units(c.first_tick_reads));
      }
    }
    EXPECT_EQ(p.host.main_units, Units(c.main_units));
    EXPECT_EQ(p.host.pip_units, Units(c.pip_units));
    // The position and the step back measure from the record shown last.
    EXPECT_EQ(p.engine.Bar().position,
              std::max(c.main_units.back(), c.pip_units.empty() ? 0 : c.pip_units.back()) +
                  RecordUnits(c.colour));
  }
}

TEST(PlaybackEngine, PassingOverStaysWithinTheTickLimit) {
  // Twelve records of camera 2 between two of camera 1.
  std::vector<Rec> recs;
  for (int i = 0; i < 14; ++i) recs.push_back({i * 2, i == 0 || i == 13 ? 0 : 1});
  Player p(Build(28, recs));
  p.engine.SetMainLayout(CameraLayout::Channel1);
  p.Open();
  p.engine.SetRun(true);
  // Ten headers read and passed over, none shown: the tick ends there.
  EXPECT_EQ(p.engine.TimerTick(), std::nullopt);
  EXPECT_EQ(p.TakeReads(), Units({2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
  EXPECT_EQ(p.engine.Bar().position, 22);
  EXPECT_EQ(p.engine.TimerTick(), Shown::Main);
  EXPECT_EQ(p.TakeReads(), Units({22, 24, 26, 27}));
  EXPECT_EQ(p.host.main_units, Units({0, 26}));
  // A single step, with the timer off, still moves one record at a time.
  p.engine.SetRun(false);
  p.source.SetPosition(UnitOffset(2, false));
  EXPECT_EQ(p.engine.StepForward(), Shown::Nowhere);
  EXPECT_EQ(p.TakeReads(), Units({2, 3}));
}

// ---- The backward search -----------------------------------------------------------

TEST(PlaybackEngine, BackwardSearchEndsAtTheStartOfTheSource) {
  // Only the record at Unit 14: below it nothing but invalid Units.
  Player p(Build(16, {{14}}));
  p.Open();
  ASSERT_EQ(p.host.main_units, Units({14}));
  p.engine.StepForward();  // wraps to 0
  for (int i = 0; i < 8; ++i) p.engine.StepForward();
  ASSERT_EQ(p.engine.Bar().position, 8);
  p.TakeReads();

  EXPECT_EQ(p.engine.StepBack(), std::nullopt);
  EXPECT_EQ(p.TakeReads(), Units({4, 3, 2, 1, 0}));
  EXPECT_EQ(p.host.pumps, 4);
  EXPECT_EQ(p.engine.Bar().position, 1);

  // Close to the start the jump back stops at 0 instead of going before it.
  EXPECT_EQ(p.engine.StepBack(), std::nullopt);
  EXPECT_EQ(p.TakeReads(), Units({0}));
  EXPECT_EQ(p.host.main_units.size(), 1u);
}

TEST(PlaybackEngine, StopEndsABackwardSearch) {
  Player p(Build(64, {{0}}));
  p.Open();
  p.engine.SetRun(true);
  int outer_pumps = 0;
  p.host.on_pump = [&](int) {
    if (p.host.pump_depth == 1 && ++outer_pumps == 5) p.engine.StopCommand();
  };
  // From the start the search runs back from the end of the source.
  EXPECT_EQ(p.engine.StepBack(), std::nullopt);
  EXPECT_EQ(p.TakeReads(), Units({62, 61, 60, 59, 58}));
  EXPECT_EQ(p.engine.Bar().position, 59);
  EXPECT_EQ(p.host.main_units.size(), 1u);
  EXPECT_FALSE(p.engine.Run());
  EXPECT_FALSE(p.engine.TimerEnabled());
  EXPECT_FALSE(p.host.timer);
  EXPECT_TRUE(p.engine.SearchStop());
  EXPECT_TRUE(p.engine.BackwardStop());

  // The next step back clears the flag and searches on to the record at 0.
  p.host.on_pump = nullptr;
  EXPECT_EQ(p.engine.StepBack(), Shown::Main);
  EXPECT_FALSE(p.engine.BackwardStop());
  EXPECT_EQ(p.host.main_units.back(), 0);
}

TEST(PlaybackEngine, NestedWheelStepsAreBoundedPerDirection) {
  Player p(Build(64, {{0}}));
  p.Open();
  int events = 0, deepest = 0;
  p.host.on_pump = [&](int) {
    deepest = std::max(deepest, p.engine.WheelDepth(false));
    // The user keeps turning the wheel while the search runs.
    if (events < 20) {
      ++events;
      p.engine.Wheel(false);
    }
  };
  p.engine.Wheel(false);
  EXPECT_EQ(events, 20);
  EXPECT_EQ(deepest, 2);
  EXPECT_EQ(p.host.max_pump_depth, 2);  // two step backs nested, never three
  EXPECT_EQ(p.engine.WheelDepth(false), 0);
  EXPECT_EQ(p.engine.WheelDepth(true), 0);
  EXPECT_EQ(p.host.main_units.back(), 0);

  // Up and down count apart; a closed source still unwinds the counter.
  p.source.Close();
  p.engine.Wheel(true);
  EXPECT_EQ(p.engine.WheelDepth(true), 0);
}

// ---- Rate, Run and the timer -----------------------------------------------------------

TEST(PlaybackEngine, RateSetsTheTimerInterval) {
  Player p(Build(4, {{0}}));
  EXPECT_EQ(p.engine.TimerInterval(), 200);  // until the rate is first set
  struct Case {
    int typed, rate, interval;
  } cases[] = {{1, 1, 1000}, {3, 3, 333},   {7, 7, 142},  {99, 99, 10},
               {0, 1, 1000}, {-4, 1, 1000}, {150, 99, 10}};
  for (const Case& c : cases) {
    EXPECT_EQ(p.engine.SetRate(c.typed), c.rate) << c.typed;
    EXPECT_EQ(p.engine.TimerInterval(), c.interval) << c.typed;
    EXPECT_EQ(p.host.rate, c.rate);
    EXPECT_EQ(p.host.interval, c.interval);
  }
}

TEST(PlaybackEngine, OpeningTakesTheRateFromTheHeader) {
  struct Case {
    std::uint8_t fps;
    int rate, interval;
  } cases[] = {{7, 7, 142}, {25, 25, 40}, {0, 1, 1000}, {200, 99, 10}};
  for (const Case& c : cases) {
    Player p(Build(4, {{0}}, false, c.fps));
    p.Open();
    EXPECT_EQ(p.engine.Rate(), c.rate) << int{c.fps};
    EXPECT_EQ(p.engine.TimerInterval(), c.interval) << int{c.fps};
  }
}

TEST(PlaybackEngine, ARecordingWithoutAValidHeaderKeepsTheRate) {
  // Every Unit carries a header with Fps 250 and the invalid flag: the last
  // one the opening scan examines must not set the rate.
  std::vector<std::uint8_t> bytes = Build(6, {});
  for (std::int32_t unit = 0; unit < 6; ++unit) {
    PutHeader(bytes, UnitOffset(unit, false), MakeHeader(flag::kInvalid, 250));
  }
  Player p(bytes);
  p.engine.SetRate(12);
  p.Open();
  EXPECT_TRUE(p.source.IsOpen());
  EXPECT_FALSE(p.source.ValidHeaderMet());
  EXPECT_EQ(p.engine.Rate(), 12);
  EXPECT_EQ(p.engine.TimerInterval(), 83);
  EXPECT_TRUE(p.host.main_units.empty());
}

TEST(PlaybackEngine, ChoosingTheLayoutByHandRescalesTheMainBar) {
  // 13 unpacked Units: 34 packed Units and a part.
  Player p(Build(13, {{0}, {2}, {4}, {6}}, true));
  p.Open();
  ASSERT_TRUE(p.source.Unpacked());
  ASSERT_EQ(p.engine.Bar().maximum, 13);
  p.engine.StepForward();
  p.engine.StepForward();
  ASSERT_EQ(p.engine.Bar().position, 6);
  p.engine.MarkStart();
  p.engine.StepForward();
  p.engine.MarkEnd();
  ASSERT_EQ(p.engine.BlockEnd(), 8);

  p.engine.SetUnpacked(false);  // "Time"
  EXPECT_FALSE(p.source.Unpacked());
  EXPECT_EQ(p.engine.Bar().maximum, 13 * kUnpackedUnitSize / kPackedUnitSize);
  // The stream stands on the packed boundary at or before the byte it held.
  EXPECT_EQ(p.source.Position(), 8 * kUnpackedUnitSize / kPackedUnitSize * kPackedUnitSize);
  EXPECT_EQ(p.engine.Bar().position, 8 * kUnpackedUnitSize / kPackedUnitSize);
  // The marks keep their byte places.
  EXPECT_EQ(p.engine.BlockStart(), 6 * kUnpackedUnitSize / kPackedUnitSize);
  EXPECT_EQ(p.engine.BlockEnd(), 8 * kUnpackedUnitSize / kPackedUnitSize);
  EXPECT_EQ(p.engine.Bars().start.maximum, p.engine.BlockEnd() - p.engine.BlockStart());

  p.engine.SetUnpacked(true);  // "Picture" again
  EXPECT_EQ(p.engine.Bar().maximum, 13);
  EXPECT_EQ(p.engine.Bar().position, 7);
  EXPECT_EQ(p.source.Position(), 7 * kUnpackedUnitSize);
  EXPECT_EQ(p.engine.BlockStart(), 5);
}

TEST(PlaybackEngine, RunAndTheTimer) {
  Player p(Build(4, {{0}}));
  // No source: Run may be set, the timer stays off.
  p.engine.ToggleRun();
  EXPECT_TRUE(p.engine.Run());
  EXPECT_FALSE(p.engine.TimerEnabled());

  // Opening keeps playing.
  p.Open();
  EXPECT_TRUE(p.engine.TimerEnabled());
  EXPECT_TRUE(p.host.timer);

  p.engine.StopCommand();
  EXPECT_FALSE(p.engine.Run());
  EXPECT_FALSE(p.host.run);
  EXPECT_FALSE(p.engine.TimerEnabled());
  EXPECT_GE(p.host.live_stops, 1);
  EXPECT_GE(p.host.pumps, 1);

  p.engine.PlayPauseCommand();
  EXPECT_TRUE(p.engine.Run());
  EXPECT_TRUE(p.host.run);
  EXPECT_TRUE(p.engine.TimerEnabled());

  p.engine.DisableTimer();  // the block export holds the timer
  EXPECT_FALSE(p.engine.TimerEnabled());
  EXPECT_TRUE(p.engine.Run());

  p.engine.PictureClick();
  EXPECT_FALSE(p.engine.Run());
  p.engine.PictureClick();
  EXPECT_TRUE(p.engine.TimerEnabled());

  // A source that fails to open leaves nothing to play.
  p.source.Close();
  p.engine.OnSourceOpened();
  EXPECT_TRUE(p.engine.Run());
  EXPECT_FALSE(p.engine.TimerEnabled());
  EXPECT_EQ(p.engine.Bar().maximum, 0);
  // The commands are disabled without a source.
  const int stops = p.host.live_stops;
  p.engine.NextFrameCommand();
  p.engine.PlayPauseCommand();
  EXPECT_EQ(p.host.live_stops, stops);
  EXPECT_TRUE(p.engine.Run());
}

// ---- The bars and the mouse -------------------------------------------------------------

std::vector<Rec> EveryOtherUnit(int units) {
  std::vector<Rec> records;
  for (int u = 0; u < units; u += 2) records.push_back({u});
  return records;
}

TEST(PlaybackEngine, PressOnTheMainBarGoesToThatPoint) {
  struct Case {
    int width, x;
    std::int32_t first_read;
    std::int64_t shown;
  } cases[] = {
      {200, 50, 10, 10},  // 40 * 50 / 200
      {200, 45, 9, 10},   // Unit 9 is a body Unit: the next record is shown
      {16, 1, 2, 2},      // 2.5 rounds to the even 2
      {16, 3, 8, 8},      // 7.5 rounds to the even 8
      {16, 5, 12, 12},    // 12.5 rounds to the even 12
      {200, -7, 0, 0},    // a drag left of the bar
      {200, 260, 0, 0},   // past its end: the end of the source, which wraps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " of " << c.width);
    Player p(Build(40, EveryOtherUnit(40)));
    p.Open();
    p.engine.SetBarWidth(c.width);
    p.engine.MainBarPress(c.x, MouseButton::Left);
    const Units reads = p.TakeReads();
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.front(), c.first_read);
    EXPECT_EQ(p.host.main_units.back(), c.shown);
    EXPECT_EQ(p.engine.Bar().pixel, c.x);
    EXPECT_TRUE(p.engine.PositionJump());
    EXPECT_FALSE(p.engine.Busy());
    EXPECT_EQ(p.host.panel_resets, 1);
  }
}

TEST(PlaybackEngine, StepsPutThePixelWhereThePositionIs) {
  Player p(Build(40, EveryOtherUnit(40)));
  p.Open();
  p.engine.SetBarWidth(100);
  p.engine.StepForward();  // shows Unit 2, position 4
  EXPECT_EQ(p.engine.Bar().pixel, 10);
  p.engine.SetBarWidth(16);
  p.engine.StepForward();  // position 6: 6 * 16 / 40 = 2.4
  EXPECT_EQ(p.engine.Bar().pixel, 2);
  p.engine.StepForward();  // position 8: 3.2
  p.engine.StepForward();  // position 10: 4
  p.engine.StepForward();  // position 12: 4.8
  EXPECT_EQ(p.engine.Bar().pixel, 5);
  p.engine.SetBarWidth(0);
  p.engine.StepForward();
  EXPECT_EQ(p.engine.Bar().pixel, 0);
}

TEST(PlaybackEngine, MouseRulesAndTheBusyFlag) {
  struct Case {
    const char* name;
    std::function<void(PlaybackEngine&)> act;
    bool moves;
    bool asks_live_view;
  } cases[] = {
      {"left press", [](PlaybackEngine& e) { e.MainBarPress(50, MouseButton::Left); }, true, true},
      {"middle press", [](PlaybackEngine& e) { e.MainBarPress(50, MouseButton::Middle); }, true,
       true},
      {"right press", [](PlaybackEngine& e) { e.MainBarPress(50, MouseButton::Right); }, false,
       true},
      {"drag with the left button", [](PlaybackEngine& e) { e.MainBarDrag(50, true); }, true,
       false},
      {"move without it", [](PlaybackEngine& e) { e.MainBarDrag(50, false); }, false, false},
  };
  for (bool busy : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (busy ? " while busy" : ""));
      Player p(Build(40, EveryOtherUnit(40)));
      p.Open();
      p.engine.SetBarWidth(200);
      p.engine.SetBusy(busy);
      c.act(p.engine);
      const bool moved = !p.TakeReads().empty();
      EXPECT_EQ(moved, c.moves && !busy);
      EXPECT_EQ(p.host.live_stops > 0, c.asks_live_view);
      EXPECT_EQ(p.engine.Busy(), busy);
    }
  }
  // Wheel and picture clicks are ignored while busy.
  Player p(Build(40, EveryOtherUnit(40)));
  p.Open();
  p.engine.SetBusy(true);
  p.engine.Wheel(true);
  p.engine.Wheel(false);
  p.engine.PictureClick();
  EXPECT_TRUE(p.TakeReads().empty());
  EXPECT_FALSE(p.engine.Run());
  EXPECT_EQ(p.engine.WheelDepth(true), 0);
  p.engine.SetBusy(false);
  p.engine.Wheel(true);
  EXPECT_EQ(p.host.main_units.back(), 2);
}

TEST(PlaybackEngine, FineSeekMovesAroundTheMainBarPixel) {
  const BarGeometry narrow_seek{8, 100, 50};
  const BarGeometry no_seek_bar{8, 0, 0};
  struct Case {
    BarGeometry geometry;
    int x;
    std::int64_t first_read;  // -1: nothing is read
  } cases[] = {
      {kWindowBars, 225, 20}, {kWindowBars, 0, 19}, {kWindowBars, 449, 21},
      {narrow_seek, 50, 20},  {narrow_seek, 0, 19}, {no_seek_bar, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "x " << c.x << " on a seek bar of " << c.geometry.fine_seek_width);
    Player p(Build(40, EveryOtherUnit(40)), c.geometry);
    p.Open();
    p.engine.SetBarWidth(20);  // two Units per pixel
    p.engine.MainBarPress(10, MouseButton::Left);
    p.TakeReads();
    // Maximum 40: (40 div 50000 + 1) = 1 pixel across the whole seek bar.
    p.engine.FineSeek(c.x);
    const std::vector<std::int64_t> reads = p.TakeReads();
    if (c.first_read < 0) {
      EXPECT_TRUE(reads.empty());
    } else {
      ASSERT_FALSE(reads.empty());
      EXPECT_EQ(reads.front(), c.first_read);
    }
  }
}

// ---- Block marks -----------------------------------------------------------------------

class BlockMarks : public testing::Test {
 protected:
  BlockMarks() : p(Build(1000, {{38}, {98}, {148}, {248}, {298}, {398}})) {
    p.Open();
    p.engine.SetBarWidth(500);  // Unit i at pixel i / 2 + 8
  }
  // Shows the record at `unit` - 2, leaving the main position at `unit`.
  void GoTo(std::int32_t unit) {
    p.engine.GoToBarPoint((unit - 2) / 2.0);
    ASSERT_EQ(p.engine.Bar().position, unit);
  }
  Player p;
};

TEST_F(BlockMarks, EndMarkAloneSpansFromTheStartOfTheBar) {
  GoTo(300);
  p.engine.MarkEnd();
  EXPECT_TRUE(p.engine.EndMarked());
  EXPECT_EQ(p.engine.BlockEnd(), 300);
  const BlockBar& start = p.engine.Bars().start;
  EXPECT_EQ(start.left, 8);
  EXPECT_EQ(start.width, 150);
  EXPECT_EQ(start.maximum, 300);
  EXPECT_TRUE(start.visible);
}

TEST_F(BlockMarks, MenuItemsSetOnlyAnUnsetMarkButtonsMoveIt) {
  GoTo(100);
  p.engine.MarkStart();
  GoTo(300);
  p.engine.MarkEnd();
  GoTo(250);
  EXPECT_EQ(p.engine.Bars().start.position, 150);
  EXPECT_EQ(p.engine.Bars().start.left, 58);
  EXPECT_EQ(p.engine.Bars().start.maximum, 200);
  EXPECT_FALSE(p.engine.Bars().end.visible);

  p.engine.MarkStart();
  EXPECT_EQ(p.engine.BlockStart(), 100);
  p.engine.MarkStartButton();
  EXPECT_EQ(p.engine.BlockStart(), 250);
  EXPECT_EQ(p.engine.Bars().start.left, 133);
  p.engine.MarkEnd();
  EXPECT_EQ(p.engine.BlockEnd(), 300);
  GoTo(400);
  p.engine.MarkEndButton();
  EXPECT_EQ(p.engine.BlockEnd(), 400);

  p.engine.ResetMarks();
  EXPECT_FALSE(p.engine.StartMarked());
  EXPECT_FALSE(p.engine.EndMarked());
  EXPECT_EQ(p.engine.BlockStart(), 0);
  EXPECT_EQ(p.engine.BlockEnd(), 0);
  EXPECT_EQ(p.engine.Bars(), ResetBlockBars(kLeft));
  // After a reset the menu item sets the mark again.
  p.engine.MarkStart();
  EXPECT_EQ(p.engine.BlockStart(), 400);
}

TEST_F(BlockMarks, EndBeforeStartShowsBothBarsAndFollowsResizing) {
  GoTo(300);
  p.engine.MarkStart();
  GoTo(100);
  p.engine.MarkEnd();
  EXPECT_EQ(p.engine.Bars().start, (BlockBar{158, 350, 700, 700, true}));
  EXPECT_EQ(p.engine.Bars().end, (BlockBar{8, 50, 100, 100, true}));
  GoTo(40);
  EXPECT_EQ(p.engine.Bars().start.position, 0);
  EXPECT_EQ(p.engine.Bars().end.position, 40);

  // A wider window lays the bars out on the new scale.
  p.engine.SetBarWidth(1000);
  EXPECT_EQ(p.engine.Bars().start.left, 308);
  EXPECT_EQ(p.engine.Bars().start.width, 700);
  EXPECT_EQ(p.engine.Bars().end.width, 100);
  EXPECT_EQ(p.engine.Bars().end.position, 40);
}

TEST_F(BlockMarks, PressOnABlockBarGoesWithinTheBlock) {
  GoTo(100);
  p.engine.MarkStart();
  GoTo(300);
  p.engine.MarkEnd();
  p.TakeReads();
  // Block-start bar: pixels 58..158 for Units 100..300.
  p.engine.BlockBarPress(false, 24, MouseButton::Left);
  EXPECT_EQ(p.TakeReads().front(), 148);
  EXPECT_EQ(p.host.main_units.back(), 148);
  EXPECT_EQ(p.engine.Bar().pixel, 24 + 58 - 8);
  EXPECT_FALSE(p.engine.Busy());

  p.engine.BlockBarPress(false, 24, MouseButton::Right);
  p.engine.BlockBarPress(true, 10, MouseButton::Left);  // hidden in this case
  p.engine.SetBusy(true);
  p.engine.BlockBarDrag(false, 74, true);
  p.engine.SetBusy(false);
  p.engine.BlockBarDrag(false, 74, false);
  EXPECT_TRUE(p.TakeReads().empty());
  p.engine.BlockBarDrag(false, 74, true);
  EXPECT_EQ(p.TakeReads().front(), 248);

  // A block that wraps: the end bar covers Units 0..100 over 50 pixels.
  p.engine.ResetMarks();
  GoTo(300);
  p.engine.MarkStart();
  GoTo(100);
  p.engine.MarkEnd();
  p.TakeReads();
  p.engine.BlockBarPress(true, 19, MouseButton::Left);
  EXPECT_EQ(p.TakeReads().front(), 38);
  EXPECT_EQ(p.host.main_units.back(), 38);
  p.engine.BlockBarPress(false, 50, MouseButton::Left);  // 700 / 350 * 50 + 300
  EXPECT_EQ(p.TakeReads().front(), 400);
}

// ---- Decoding ----------------------------------------------------------------------------

TEST(PlaybackEngine, BlackAndWhiteDecodesTheHeldFrameAgain) {
  Player p(Build(12, {{0, 0, true}, {3, 0, true}}));
  EXPECT_FALSE(p.engine.RedecodeHeldFrame());
  p.Open();
  const auto colour = PictureCopy(p.engine);
  ASSERT_FALSE(IsGrey(colour));

  // The Unit buffer moves on to an invalid Unit; the shown frame stays held.
  p.engine.StepForward();
  p.engine.StepForward();
  ASSERT_EQ(p.host.main_units, Units({0, 3}));
  const auto second = PictureCopy(p.engine);
  EXPECT_EQ(p.engine.StepForward(), std::nullopt);

  p.engine.SetBlackWhite(true);
  EXPECT_TRUE(IsGrey(PictureCopy(p.engine)));
  EXPECT_EQ(p.host.main_units.size(), 2u);  // redecoding draws nothing itself
  p.engine.SetBlackWhite(false);
  EXPECT_EQ(PictureCopy(p.engine), second);

  // Frames read while "ЧБ" is on decode without colour.
  p.engine.SetBlackWhite(true);
  p.engine.GoToBarPoint(0);
  EXPECT_TRUE(IsGrey(PictureCopy(p.engine)));
}

TEST(PlaybackEngine, ReadFrameBodyReadsWithoutDrawing) {
  Player p(Build(12, {{0}, {2, 2, true}}));
  p.Open();
  p.source.SetPosition(UnitOffset(2, false));
  p.source.ReadUnit();
  ASSERT_TRUE(p.source.CheckHeader());
  p.TakeReads();
  p.engine.ReadFrameBody();
  EXPECT_EQ(p.TakeReads(), Units({3}));
  EXPECT_EQ(p.source.Position(), UnitOffset(5, false));
  EXPECT_TRUE(p.engine.LastFrameColour());
  EXPECT_EQ(p.engine.CurrentChannel(), 2);
  EXPECT_EQ(p.host.main_units, Units({0}));
}

TEST(PlaybackEngine, RecordCutShortByTheEndIsStillShown) {
  auto bytes = Build(6, {{0}, {2}, {4, 0, true}});  // colour record needs Units 4..6
  Player p(std::move(bytes));
  p.Open();
  p.engine.StepForward();
  EXPECT_EQ(p.engine.StepForward(), Shown::Main);
  EXPECT_EQ(p.host.main_units.size(), 3u);
  EXPECT_TRUE(p.engine.LastFrameColour());
}

// ---- Conformance recordings ---------------------------------------------------------------

struct Conformance {
  const char* file;
  Units records;
};

const Conformance kConformance[] = {
    {"packed-mono.wq", {0, 2, 4}},
    {"packed-colour.wq", {0, 3, 6, 9}},
    {"unpacked-mono.wq", {0, 2}},
    {"unpacked-colour.wq", {0, 3, 6}},
    {"packed-mixed-gaps.wq", {0, 4, 6, 10, 12, 15, 18, 21}},
};

TEST(PlaybackEngine, ConformanceRecordingsPlayRoundBothWays) {
  for (const Conformance& c : kConformance) {
    SCOPED_TRACE(c.file);
    Player p(ReadFile(c.file));
    // A decoder of our own sees the same records in the same order, so its
    // pictures must match the engine's byte for byte.
    Decoder reference;
    std::vector<std::uint8_t> expected(kPictureBytes);
    int mismatches = 0;
    p.host.on_present = [&] {
      const std::int64_t at =
          UnitOffset(static_cast<std::int32_t>(p.host.main_units.back()), p.source.Unpacked());
      const bool colour = p.engine.PictureHeader().Colour();
      reference.Decode(p.Bytes().data() + at, p.source.Unpacked(), expected.data(), colour);
      if (std::memcmp(expected.data(), p.engine.Picture(), kPictureBytes) != 0) ++mismatches;
    };
    p.Open();
    const std::size_t n = c.records.size();

    // Playing: two full rounds, wrapping at the end.
    p.engine.SetRun(true);
    for (std::size_t i = 0; i < 2 * n; ++i) EXPECT_TRUE(p.engine.TimerTick().has_value()) << i;
    const Units forward = p.host.main_units;
    Units expected_forward = {c.records[0]};
    for (std::size_t i = 0; i < 2 * n; ++i) expected_forward.push_back(c.records[(i + 1) % n]);
    EXPECT_EQ(forward, expected_forward);

    // Stepping back from the first frame after opening runs through the
    // records in reverse, starting with the last one.
    p.engine.Stop();
    p.Open();
    ASSERT_EQ(p.host.main_units.back(), c.records[0]);
    p.host.main_units.clear();
    for (std::size_t i = 0; i < n; ++i) EXPECT_TRUE(p.engine.StepBack().has_value()) << i;
    Units expected_back;
    for (std::size_t i = 0; i < n; ++i) expected_back.push_back(c.records[(2 * n - 1 - i) % n]);
    EXPECT_EQ(p.host.main_units, expected_back);
    EXPECT_EQ(mismatches, 0);
    p.TakeReads();
  }
}

}  // namespace
}  // namespace wq
