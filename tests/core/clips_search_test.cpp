// The search pass: which frames modes A and B keep on a recording whose clips
// are known by hand (the settings built by the filter dialog's own code), the
// jump of Step frame records over colour and monochrome records and across
// 4 GB, Stop, frames with a day their month lacks, and the busy flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/clips/search_pass.h"
#include "core/clips/search_settings.h"
#include "core/player/playback_engine.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"
#include "fake_host.h"
#include "recording_builder.h"
#include "test_json.h"

namespace wq {
namespace {

// Build lays records out in packed Units, so the Unit numbers in the cases turn into byte offsets
// with this size.
constexpr std::int64_t kUnit = kPackedUnitSize;

// Describes one frame record to place: the Unit its header starts at and the header fields the
// search reads. The cases place monochrome records 2 Units apart and colour ones 3.
struct Frame {
  std::int32_t unit;
  int camera = 1;  // 1..4
  DateTime time{2012, 3, 5, 12, 0, 0};
  int speed = 0;
  bool colour = false;
};

FrameHeader HeaderOf(const Frame& f, std::uint32_t counter) {
  FrameHeader h;
  // The low two flag bits hold camera - 1, so camera 4 gives 3; the colour bit is ORed on top.
  h.SetFlags(static_cast<std::uint8_t>((f.camera - 1) | (f.colour ? flag::kColour : 0)));
  h.SetFrameCounter(counter);
  h.SetDateTime(f.time);
  h.SetFps(5);
  h.SetSpeed(static_cast<std::uint8_t>(f.speed));
  // Sealed after every setter. A header changed later must be sealed again, as the 64-bit test
  // does after adding a flag.
  h.SealCrc();
  return h;
}

// A packed recording of `units` Units, zero outside the given records (a
// zero header fails its CRC).
std::vector<std::uint8_t> Build(int units, const std::vector<Frame>& frames) {
  // All bytes start as zero, so every Unit without a placed record fails its header check.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(units) * kUnit, 0);
  // Frame counters run 1, 2, 3 and so on, in list order.
  std::uint32_t counter = 1;
  for (const Frame& f : frames) test::PutHeader(bytes, f.unit * kUnit, HeaderOf(f, counter++));
  return bytes;
}

using Host = test::StubHost;

// An opened recording with its engine, as the main window holds them.
struct Player {
  // Members are built in declaration order. The source comes first, since the engine's constructor
  // takes *source and host, and both must already exist.
  explicit Player(std::unique_ptr<RecordingSource> s)
      : source(std::move(s)), engine(*source, host) {
    host.engine = &engine;
    // Opening reads from the stream. Tests that log reads therefore clear the log after the Player
    // is built.
    source->Open("clips.wq", false);
    engine.OnSourceOpened();
  }
  std::unique_ptr<RecordingSource> source;
  Host host;
  PlaybackEngine engine;
};

std::vector<std::int32_t> UnitsOf(const ClipIndex& index) {
  std::vector<std::int32_t> units;
  // Position is a byte offset; dividing by the packed size gives the Unit number the cases list.
  for (const TAItem& e : index) units.push_back(static_cast<std::int32_t>(e.Position / kUnit));
  return units;
}

// ---- Modes A and B against clips known by hand -------------------------------

// Seven monochrome records of 2 Units, one after another.
const std::vector<Frame> kDay = {
    {0, 1, {2012, 3, 4, 23, 59, 30}, 0},   //
    {2, 2, {2012, 3, 5, 0, 0, 0}, 60},     //
    {4, 3, {2012, 3, 5, 6, 0, 0}, 61},     //
    {6, 1, {2012, 3, 5, 12, 30, 0}, 255},  //
    {8, 4, {2012, 3, 5, 22, 0, 0}, 59},    //
    {10, 2, {2012, 3, 6, 23, 59, 0}, 10},  //
    {12, 1, {2012, 3, 6, 23, 59, 30}, 60},
};

// mode_b is the mode FillList should pick: true sets FillByDateTime and false sets
// FillBySpeedCamera. kept lists Units in file order.
struct ModeCase {
  const char* name;
  std::function<void(FilterDialogState&)> choose;  // what the user set in the dialog
  bool mode_b;
  std::vector<std::int32_t> kept;  // Units of the clips, in order
};

// Sets an Any box, then runs the dialog rules for an Any change, as a click on it would.
void Any(FilterDialogState& d, bool& box, bool on) {
  box = on;
  ApplyFilterRules(d, FilterBox::Any, DateTime{2020, 1, 1, 0, 0, 0});
}
// Sets one of the other boxes, then runs the rules with FilterBox::Other.
void Tick(FilterDialogState& d, bool& box, bool on = true) {
  box = on;
  ApplyFilterRules(d, FilterBox::Other, DateTime{2020, 1, 1, 0, 0, 0});
}

TEST(SearchPass, ModesKeepTheClipsKnownByHand) {
  // By Unit, kDay has speeds 0:0, 2:60, 4:61, 6:255, 8:59, 10:10, 12:60 and cameras 1, 2, 3, 1, 4,
  // 2, 1. So "up to 60" drops Units 4 and 6, and "60 to 61" keeps 2, 4 and 12; both speed bounds
  // are inclusive.
  const std::vector<ModeCase> cases = {
      {"everything any", [](FilterDialogState&) {}, false, {0, 2, 4, 6, 8, 10, 12}},
      {"speed up to 60 inclusive",
       [](FilterDialogState& d) {
         Any(d, d.cbSpeedAny, false);
         Tick(d, d.cbSpeedTo);
         d.seSpeedTo = 60;
       },
       false,
       {0, 2, 8, 10, 12}},
      {"speed 60 to 61",
       [](FilterDialogState& d) {
         Any(d, d.cbSpeedAny, false);
         Tick(d, d.cbSpeedFrom);
         Tick(d, d.cbSpeedTo);
         d.seSpeedFrom = 60;
         d.seSpeedTo = 61;
       },
       false,
       {2, 4, 12}},
      {"speed 0 to 255",
       [](FilterDialogState& d) {
         Any(d, d.cbSpeedAny, false);
         Tick(d, d.cbSpeedFrom);
         Tick(d, d.cbSpeedTo);
         // seSpeedFrom stays as the dialog left it, and Unit 0's speed of 0 still passes.
         d.seSpeedTo = 255;
       },
       false,
       {0, 2, 4, 6, 8, 10, 12}},
      {"speed bounds unticked keep all",
       [](FilterDialogState& d) {
         Any(d, d.cbSpeedAny, false);
         // Values in unticked bound fields are ignored; a bound of 100 would otherwise drop every
         // record.
         d.seSpeedFrom = 100;
         d.seSpeedTo = 100;
       },
       false,
       {0, 2, 4, 6, 8, 10, 12}},
      {"cameras 1 and 2",
       [](FilterDialogState& d) {
         Any(d, d.cbKamAny, false);
         // With Any off, unticking cameras 3 and 4 leaves cameras 1 and 2, which kDay has at Units
         // 0, 6, 12 and 2, 10.
         Tick(d, d.cbKam[2], false);
         Tick(d, d.cbKam[3], false);
       },
       false,
       {0, 2, 6, 10, 12}},
      {"camera 2 only",
       [](FilterDialogState& d) {
         Any(d, d.cbKamAny, false);
         // The array is set directly, without running the rules.
         d.cbKam = {false, true, false, false};
       },
       false,
       {2, 10}},
      {"time to 23:59 leaves out 23:59:30",
       [](FilterDialogState& d) {
         Any(d, d.cbTimeAny, false);
         // The untouched To time keeps 23:59:00 at Unit 10 but drops 23:59:30 at Units 0 and 12.
         Tick(d, d.cbTimeTo);
       },
       true,
       {2, 4, 6, 8, 10}},
      {"time from ticked, to unticked: up to 23:59:59",
       [](FilterDialogState& d) {
         Any(d, d.cbTimeAny, false);
         Tick(d, d.cbTimeFrom);
       },
       true,
       {0, 2, 4, 6, 8, 10, 12}},
      {"time 06:00 to 22:00 inclusive",
       [](FilterDialogState& d) {
         Any(d, d.cbTimeAny, false);
         Tick(d, d.cbTimeFrom);
         Tick(d, d.cbTimeTo);
         d.mEditTimeFrom = "06:00";
         // Both ends are inclusive: 06:00 at Unit 4 and 22:00 at Unit 8 stay.
         d.mEditTimeTo = "22:00";
       },
       true,
       {4, 6, 8}},
      {"from 22:00 to 06:00 keeps nothing",
       [](FilterDialogState& d) {
         Any(d, d.cbTimeAny, false);
         Tick(d, d.cbTimeFrom);
         Tick(d, d.cbTimeTo);
         d.mEditTimeFrom = "22:00";
         // A From later than To does not wrap past midnight. " 6:00", with a leading blank, is
         // taken as a time, unlike "24:00" in the error test, which throws.
         d.mEditTimeTo = " 6:00";
       },
       true,
       {}},
      {"date from 5 March only: from its midnight on",
       [](FilterDialogState& d) {
         Any(d, d.cbDateAny, false);
         Tick(d, d.cbDateFrom);
         // Unit 0, at 23:59:30 on 4 March, falls out; Unit 2, at 00:00:00 on 5 March, is the first
         // kept.
         d.DateEditFrom = "05.03.2012";
       },
       true,
       {2, 4, 6, 8, 10, 12}},
      {"date to 5 March: the whole day",
       [](FilterDialogState& d) {
         Any(d, d.cbDateAny, false);
         Tick(d, d.cbDateTo);
         // Unit 8, at 22:00 on 5 March, is still in; 6 March starts at Unit 10.
         d.DateEditTo = "05.03.2012";
       },
       true,
       {0, 2, 4, 6, 8}},
      {"one day with a time window",
       [](FilterDialogState& d) {
         Any(d, d.cbDateAny, false);
         Tick(d, d.cbDateFrom);
         Tick(d, d.cbDateTo);
         d.DateEditFrom = "06.03.2012";
         d.DateEditTo = "06.03.2012";
         Any(d, d.cbTimeAny, false);
         Tick(d, d.cbTimeFrom);
         // Units 10 (23:59:00) and 12 (23:59:30) are the only records on 6 March from 23:59 on.
         d.mEditTimeFrom = "23:59";
       },
       true,
       {10, 12}},
      {"date from left ticked under any: mode B with open bounds",
       [](FilterDialogState& d) {
         Any(d, d.cbDateAny, false);
         Tick(d, d.cbDateFrom);
         d.DateEditFrom = "06.03.2012";
         // Ticking Any again leaves the From box set and the mode at B, but nothing is filtered
         // out.
         Any(d, d.cbDateAny, true);
       },
       true,
       {0, 2, 4, 6, 8, 10, 12}},
      {"a date to that is no date lets nothing through",
       [](FilterDialogState& d) {
         Any(d, d.cbDateAny, false);
         Tick(d, d.cbDateTo);
         // 31 April does not exist. As an upper bound it admits nothing, while a malformed lower
         // bound (next case) admits everything.
         d.DateEditTo = "31.04.2012";
       },
       true,
       {}},
      {"a date from that is no date lets everything through",
       [](FilterDialogState& d) {
         Any(d, d.cbDateAny, false);
         Tick(d, d.cbDateFrom);
         d.DateEditFrom = "xx.03.2012";
       },
       true,
       {0, 2, 4, 6, 8, 10, 12}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    FilterDialogState dialog;
    // Step 1 examines every record, so the kept lists depend on the filters alone.
    dialog.seStepValue = 1;
    c.choose(dialog);
    SearchSettings settings;
    FillList(dialog, settings);
    EXPECT_EQ(settings.FillByDateTime, c.mode_b);
    // FillList picks exactly one of the two modes.
    EXPECT_EQ(settings.FillBySpeedCamera, !c.mode_b);

    Player player(test::MemorySource(Build(14, kDay)));
    ClipIndex index;
    const SearchOutcome outcome = SearchPass(player.engine, player.host, settings, index);
    EXPECT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(UnitsOf(index), c.kept);
    // Each entry's Length equals the step used, here 1.
    for (const TAItem& e : index) EXPECT_EQ(e.Length, 1);
  }
}

TEST(SearchPass, NumbersCountTheFramesThatPassedTheModesFirstTests) {
  // Mode A numbers every valid examined frame; mode B only those inside the
  // date and time bounds, so the speed test leaves gaps in both.
  FilterDialogState dialog;
  dialog.seStepValue = 1;
  Any(dialog, dialog.cbSpeedAny, false);
  Tick(dialog, dialog.cbSpeedTo);
  dialog.seSpeedTo = 60;
  // Keyed by mode. The speed bound set for the mode A run stays in the dialog for the mode B run,
  // which adds the time window.
  std::map<bool, std::vector<std::int32_t>> numbers;
  for (const bool mode_b : {false, true}) {
    if (mode_b) {
      Any(dialog, dialog.cbTimeAny, false);
      Tick(dialog, dialog.cbTimeFrom);
      Tick(dialog, dialog.cbTimeTo);
      dialog.mEditTimeFrom = "06:00";
      dialog.mEditTimeTo = "22:00";
    }
    SearchSettings settings;
    FillList(dialog, settings);
    Player player(test::MemorySource(Build(14, kDay)));
    ClipIndex index;
    SearchPass(player.engine, player.host, settings, index);
    for (const TAItem& e : index) numbers[mode_b].push_back(e.Number);
  }
  // Mode A numbers all seven valid frames 1 to 7. Those with speed up to 60 are frames 1, 2, 5, 6
  // and 7, at Units 0, 2, 8, 10 and 12.
  EXPECT_EQ(numbers[false], (std::vector<std::int32_t>{1, 2, 5, 6, 7}));
  // In mode B, only the three frames inside the window are numbered 1, 2 and 3, and only the third
  // is slow enough.
  EXPECT_EQ(numbers[true],
            (std::vector<std::int32_t>{3}));  // 06:00 (61 km/h), 12:30 (255), 22:00 (59)
}

TEST(SearchPass, EveryConformanceRecordWithStepOne) {
  // Step 1 examines every frame record in turn: mode A with everything on
  // keeps exactly the records a forward walk meets, mixed lengths and
  // invalid Units included.
  const auto manifest = wqtest::Json::Parse([] {
    // Reads the whole manifest into one string for the JSON parser.
    std::ifstream in(std::string(WQ_TEST_DATA_DIR) + "/manifest.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  for (const auto& file : manifest["files"].AsArray()) {
    SCOPED_TRACE(file["file"].AsString());
    std::ifstream in(std::string(WQ_TEST_DATA_DIR) + "/" + file["file"].AsString(),
                     std::ios::binary);
    Player player(test::MemorySource({std::istreambuf_iterator<char>(in), {}}));
    SearchSettings settings;
    // Mode A with every filter open and step 1 keeps each valid frame, so the index must match the
    // manifest frame for frame.
    settings.FillBySpeedCamera = true;
    settings.Step = 1;
    ClipIndex index;
    SearchPass(player.engine, player.host, settings, index);
    const auto& frames = file["frames"].AsArray();
    ASSERT_EQ(index.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      // Offsets are scaled by the opened source's own Unit size, not by the packed kUnit.
      EXPECT_EQ(index[i].Position, frames[i]["unit"].AsInt() * player.source->UnitSize());
      EXPECT_EQ(index[i].DateTime.Iso(), frames[i]["time"].AsString());
      EXPECT_EQ(index[i].SpeedValue, frames[i]["speed"].AsInt());
      // The low two flag bits hold channel - 1.
      EXPECT_EQ(index[i].ChannelFlags & 3, frames[i]["channel"].AsInt() - 1);
    }
  }
}

// ---- The jump ------------------------------------------------------------------

// A memory stream that logs where each read starts and how much it asks for.
class LoggingStream : public MemoryStream {
 public:
  LoggingStream(std::vector<std::uint8_t> bytes,
                std::vector<std::pair<std::int64_t, std::size_t>>* log)
      : MemoryStream(std::move(bytes)), m_log(log) {}
  // Logs before delegating, so the recorded position is where the read starts.
  std::size_t Read(void* buffer, std::size_t count) override {
    m_log->emplace_back(Position(), count);
    return MemoryStream::Read(buffer, count);
  }

 private:
  std::vector<std::pair<std::int64_t, std::size_t>>* m_log;
};

TEST(SearchPass, JumpsStepRecordsOfTheExaminedFramesLength) {
  struct JumpCase {
    const char* name;
    int units;
    std::vector<Frame> frames;
    int step;
    std::vector<std::int32_t> read;  // Units read, in order: one read each
    std::vector<std::int32_t> kept;
  };
  // Each helper builds a frame at the given Unit; the cases space monochrome records 2 Units apart
  // and colour ones 3.
  auto mono = [](std::int32_t u) { return Frame{u}; };
  auto colour = [](std::int32_t u) {
    Frame f{u};
    f.colour = true;
    return f;
  };
  // The jump is step records of the examined frame's length: with step 2, that is 2 * 2 = 4 Units
  // for monochrome and 2 * 3 = 6 for colour. After an invalid Unit the pass reads the next Unit.
  const std::vector<JumpCase> cases = {
      {"monochrome records, step 2",
       12,
       {mono(0), mono(2), mono(4), mono(6), mono(8), mono(10)},
       2,
       {0, 4, 8},
       {0, 4, 8}},
      {"colour records, step 2",
       18,
       {colour(0), colour(3), colour(6), colour(9), colour(12), colour(15)},
       2,
       {0, 6, 12},
       {0, 6, 12}},
      // A colour frame followed by monochrome ones: the jump of two colour
      // records lands on the second Unit of a monochrome record, which fails,
      // and the pass goes on Unit by Unit.
      {"colour then monochrome, step 2",
       13,
       {colour(0), mono(3), mono(5), mono(7), mono(9), mono(11)},
       2,
       {0, 6, 7, 11},
       {0, 7, 11}},
      // Monochrome then colour: the jump falls short into the record before.
      {"monochrome then colour, step 3",
       16,
       {mono(0), mono(2), colour(4), colour(7), colour(10), colour(13)},
       3,
       {0, 6, 7},
       {0, 7}},
      {"invalid Units moved over one by one",
       9,
       {mono(3), mono(5), mono(7)},
       1,
       {0, 1, 2, 3, 5, 7},
       {3, 5, 7}},
      {"a header in the last, short Unit", 4, {mono(0), mono(3)}, 1, {0, 2, 3}, {0, 3}},
  };
  for (const JumpCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::int64_t, std::size_t>> log;
    auto bytes = Build(c.units, c.frames);
    // The last case cuts 1000 bytes off the final Unit. Its header at Unit 3 is still read and
    // kept, and the jump from Unit 0 lands on the empty Unit 2 first.
    if (std::string(c.name) == "a header in the last, short Unit")
      bytes.resize(bytes.size() - 1000);
    // Each open makes a LoggingStream over its own copy of the bytes, all writing to the same log.
    auto source = std::make_unique<RecordingSource>(
        [&](const std::string&) { return std::make_unique<LoggingStream>(bytes, &log); });
    Player player(std::move(source));
    // Drops the reads made while opening, so only the search's reads are compared.
    log.clear();
    SearchSettings settings;
    settings.FillBySpeedCamera = true;
    settings.Step = c.step;
    ClipIndex index;
    const SearchOutcome outcome = SearchPass(player.engine, player.host, settings, index);
    std::vector<std::int32_t> read;
    for (const auto& [at, count] : log) {
      // Every read asks for exactly one Unit, the short last one included.
      EXPECT_EQ(count, static_cast<std::size_t>(kUnit));
      read.push_back(static_cast<std::int32_t>(at / kUnit));
    }
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(outcome.examined, static_cast<std::int64_t>(c.read.size()));
    EXPECT_EQ(UnitsOf(index), c.kept);
    // The main bar followed every read; the pass pumped once per Unit.
    EXPECT_EQ(player.host.pumps, static_cast<int>(c.read.size()));
  }
}

// Monochrome records of `cameras` cameras taken in turn (camera 1, 2, ...),
// one after another from Unit 0.
std::vector<Frame> Interleaved(int records, int cameras) {
  // Record k sits at Unit 2k and belongs to camera k % cameras + 1, so with four cameras records
  // 0, 4, 8 and so on are camera 1.
  std::vector<Frame> frames;
  for (int k = 0; k < records; ++k) frames.push_back(Frame{2 * k, k % cameras + 1});
  return frames;
}

// Converts record numbers to their Units, 2 per record.
std::vector<std::int32_t> UnitsOfRecords(std::initializer_list<int> records) {
  std::vector<std::int32_t> units;
  for (const int k : records) units.push_back(2 * k);
  return units;
}

TEST(SearchPass, CameraLeftOutIsFollowedByUpToThreeNextRecords) {
  struct CameraCase {
    const char* name;
    std::vector<Frame> frames;
    int units;
    int step;
    std::array<bool, 4> cameras;
    std::vector<std::int32_t> read;  // Units read, in order
    std::vector<std::int32_t> kept;
    std::vector<std::int32_t> numbers;  // of the kept clips
  };
  const std::vector<Frame> four = Interleaved(24, 4);
  // When the examined frame's camera is not chosen, the pass reads up to three following records
  // one by one, and the next jump starts from the record it stopped on. For camera 4 with step 4,
  // records 0, 1 and 2 are passed over, 3 is kept, and the jumps then reach 7, 11 and so on.
  const std::vector<CameraCase> cases = {
      // Step 4 on four cameras meets camera 1 at every jump; the record
      // after it is camera 2, and the jumps go on from there.
      {"camera 2, step 4",
       four,
       48,
       4,
       {false, true, false, false},
       UnitsOfRecords({0, 1, 5, 9, 13, 17, 21}),
       UnitsOfRecords({1, 5, 9, 13, 17, 21}),
       {2, 3, 4, 5, 6, 7}},
      {"camera 4, step 4",
       four,
       48,
       4,
       {false, false, false, true},
       UnitsOfRecords({0, 1, 2, 3, 7, 11, 15, 19, 23}),
       UnitsOfRecords({3, 7, 11, 15, 19, 23}),
       {4, 5, 6, 7, 8, 9}},
      {"cameras 2 and 3, step 8",
       four,
       48,
       8,
       {false, true, true, false},
       UnitsOfRecords({0, 1, 9, 17}),
       UnitsOfRecords({1, 9, 17}),
       {2, 3, 4}},
      // Every camera chosen: the plain jumps.
      {"all cameras, step 4",
       four,
       48,
       4,
       {true, true, true, true},
       UnitsOfRecords({0, 4, 8, 12, 16, 20}),
       UnitsOfRecords({0, 4, 8, 12, 16, 20}),
       {1, 2, 3, 4, 5, 6}},
      // Step 1 examines every record in turn either way.
      {"camera 2, step 1",
       four,
       48,
       1,
       {false, true, false, false},
       UnitsOfRecords(
           {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}),
       UnitsOfRecords({1, 5, 9, 13, 17, 21}),
       {2, 6, 10, 14, 18, 22}},
      // No record of camera 3 ever comes: three records follow each jump.
      {"camera 3 of a two-camera recording, step 4",
       Interleaved(24, 2),
       48,
       4,
       {false, false, true, false},
       UnitsOfRecords({0, 1, 2, 3, 7, 8, 9, 10, 14, 15, 16, 17, 21, 22, 23}),
       {},
       {}},
      // Forward stepping moves over an invalid Unit to the next record.
      {"an invalid Unit before the next record",
       {{0, 1}, {3, 2}, {5, 3}, {7, 4}, {9, 1}, {11, 2}},
       13,
       4,
       {false, true, false, false},
       {0, 2, 3, 11},
       {3, 11},
       {2, 3}},
  };
  // In the two-camera case, records 0 to 3 all fail, and the jump goes from record 3 to 7. Records
  // 8 to 10 follow, then the jump goes to 14, and so on up to 21, 22 and 23.
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::int64_t, std::size_t>> log;
    const auto bytes = Build(c.units, c.frames);
    auto source = std::make_unique<RecordingSource>(
        [&](const std::string&) { return std::make_unique<LoggingStream>(bytes, &log); });
    Player player(std::move(source));
    log.clear();
    SearchSettings settings;
    settings.FillBySpeedCamera = true;
    settings.Step = c.step;
    settings.Cameras = c.cameras;
    ClipIndex index;
    const SearchOutcome outcome = SearchPass(player.engine, player.host, settings, index);
    std::vector<std::int32_t> read;
    for (const auto& entry : log) read.push_back(static_cast<std::int32_t>(entry.first / kUnit));
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(outcome.examined, static_cast<std::int64_t>(c.read.size()));
    EXPECT_EQ(UnitsOf(index), c.kept);
    // Numbers count each valid frame examined, whether its camera is chosen or not. With camera 2
    // and step 4, record 0 is frame 1 and record 1 is frame 2, and each later jump adds one. The
    // zero Unit 2 in the last case gets no number.
    std::vector<std::int32_t> numbers;
    for (const TAItem& e : index) numbers.push_back(e.Number);
    EXPECT_EQ(numbers, c.numbers);
  }
}

// A large recording without the bytes: frame records at the given offsets,
// zeros elsewhere.
class SparseStream : public ByteStream {
 public:
  // Serves size bytes of zeros without storing them. Each open gets its own copy of the record
  // map.
  SparseStream(std::int64_t size, std::map<std::int64_t, FrameHeader> records,
               std::vector<std::int64_t>* log)
      : m_size(size), m_records(std::move(records)), m_log(log) {}
  std::int64_t Size() override { return m_size; }
  std::size_t Read(void* buffer, std::size_t count) override {
    m_log->push_back(m_position);
    // Clamped to what is left, so a read at or past the end returns 0 bytes.
    const auto n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(m_size - m_position, 0, static_cast<std::int64_t>(count)));
    std::memset(buffer, 0, n);
    // A header is written in only when a read starts exactly at its offset and returns at least a
    // whole header.
    for (const auto& [at, header] : m_records) {
      if (at == m_position && n >= kHeaderSectors * kSectorSize)
        header.Scatter(static_cast<std::uint8_t*>(buffer));
    }
    m_position += static_cast<std::int64_t>(n);
    return n;
  }

 private:
  std::int64_t m_size;
  std::map<std::int64_t, FrameHeader> m_records;
  std::vector<std::int64_t>* m_log;
};

TEST(SearchPass, TheJumpIsMadeIn64Bits) {
  // With the largest step a colour jump of the packed layout is 4 915 200 000
  // bytes, beyond what 32 bits hold; the unpacked one 13 056 000 000.
  for (const bool unpacked : {false, true}) {
    SCOPED_TRACE(unpacked ? "unpacked" : "packed");
    const std::int64_t unit = UnitSize(unpacked);
    // A colour record is 3 Units, so the largest step jumps unit * kMaxSearchStep * 3 bytes.
    const std::int64_t jump = unit * kMaxSearchStep * 3;
    std::map<std::int64_t, FrameHeader> records;
    for (int k = 0; k < 3; ++k) {
      Frame f{0};
      f.colour = true;
      f.speed = 10 + k;
      FrameHeader h = HeaderOf(f, static_cast<std::uint32_t>(k));
      // The unpacked bit is what makes the pass jump by the unpacked Unit size in that run.
      h.SetFlags(static_cast<std::uint8_t>(h.Flags() | (unpacked ? flag::kUnpacked : 0)));
      h.SealCrc();
      records.emplace(k * jump, h);
    }
    std::vector<std::int64_t> log;
    // Holds two full jumps plus one colour record. The third record fits, and the jump after it
    // lands past the end, so nothing more is read.
    const std::int64_t size = 2 * jump + 3 * unit;
    auto source = std::make_unique<RecordingSource>(
        [&](const std::string&) { return std::make_unique<SparseStream>(size, records, &log); });
    Player player(std::move(source));
    log.clear();
    SearchSettings settings;
    settings.FillBySpeedCamera = true;
    settings.Step = kMaxSearchStep;
    ClipIndex index;
    SearchPass(player.engine, player.host, settings, index);
    // Exactly three reads, at the full 64-bit offsets.
    EXPECT_EQ(log, (std::vector<std::int64_t>{0, jump, 2 * jump}));
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[2].Position, 2 * jump);
    EXPECT_EQ(index[2].SpeedValue, 12);
    // Length records the step, kMaxSearchStep.
    EXPECT_EQ(index[2].Length, kMaxSearchStep);
  }
}

// ---- Stop, undated frames, no mode, busy ---------------------------------------

TEST(SearchPass, StopEndsThePassWithThePartialList) {
  // The existing comment counts pumps; Stop fires in the fourth.
  Player player(test::MemorySource(Build(14, kDay)));
  // The first pump is the search's own, after its Stop; Stop then arrives
  // while the third Unit is about to be read: that Unit is still examined,
  // then the pass ends.
  player.host.on_pump = [&](int pump) {
    if (pump == 4) player.engine.Stop();
  };
  SearchSettings settings;
  ClipIndex index;
  const SearchOutcome outcome =
      StartSearch(player.engine, player.host, settings, index, [](SearchSettings& s) {
        FilterDialogState dialog;
        dialog.seStepValue = 1;
        FillList(dialog, s);
      });
  EXPECT_TRUE(outcome.ran);
  EXPECT_TRUE(outcome.stopped);
  // Units 0, 2 and 4 are the three reads made before Stop took effect.
  EXPECT_EQ(UnitsOf(index), (std::vector<std::int32_t>{0, 2, 4}));
  // One pump of the search's own plus one per read.
  EXPECT_EQ(player.host.pumps, 4);
  EXPECT_TRUE(player.host.busy_seen);
  EXPECT_FALSE(player.engine.Busy());
  // After Stop the engine is neither busy nor running.
  EXPECT_FALSE(player.engine.Run());

  // The next search clears the flag again and runs to the end.
  player.host.on_pump = nullptr;
  // settings still holds what the callback filled. The pass replaces the index contents, so it
  // ends with seven entries, not ten.
  const SearchOutcome again = SearchPass(player.engine, player.host, settings, index);
  EXPECT_FALSE(again.stopped);
  EXPECT_EQ(index.size(), kDay.size());
}

TEST(SearchPass, FramesWithoutAnExistingDayArePassedOverAndCounted) {
  std::vector<Frame> frames = kDay;
  // 31 April and 29 February 2013 are not real days.
  frames[1].time = DateTime{2012, 4, 31, 10, 0, 0};
  frames[4].time = DateTime{2013, 2, 29, 10, 0, 0};
  for (const bool mode_b : {false, true}) {
    SCOPED_TRACE(mode_b ? "mode B" : "mode A");
    Player player(test::MemorySource(Build(14, frames)));
    SearchSettings settings;
    settings.FillBySpeedCamera = !mode_b;
    settings.FillByDateTime = mode_b;
    settings.Step = 1;
    ClipIndex index;
    const SearchOutcome outcome = SearchPass(player.engine, player.host, settings, index);
    EXPECT_EQ(outcome.undated, 2);
    // Units 2 and 8 drop out in either mode. Every other record passes, since both runs leave
    // their filters open.
    EXPECT_EQ(UnitsOf(index), (std::vector<std::int32_t>{0, 4, 6, 10, 12}));
    EXPECT_EQ(outcome.examined, 7);  // the records behind them were still reached by the jump
  }
}

TEST(SearchPass, WithoutAModeOnlyEmptiesTheIndex) {
  Player player(test::MemorySource(Build(14, kDay)));
  player.engine.MarkStartButton();
  // Starts with three entries, so the emptying shows.
  ClipIndex index(3);
  SearchSettings settings;
  int filter_calls = 0;
  // The dialog closed by its close box: no mode.
  const SearchOutcome outcome =
      StartSearch(player.engine, player.host, settings, index, [&](SearchSettings& s) {
        // The callback leaves both modes off, as a dialog closed without choosing would. Busy is
        // already set when it is called.
        ++filter_calls;
        EXPECT_FALSE(s.FillBySpeedCamera || s.FillByDateTime);
        EXPECT_TRUE(player.engine.Busy());
      });
  EXPECT_EQ(filter_calls, 1);
  EXPECT_FALSE(outcome.ran);
  // Without a mode the index is still emptied, but nothing is examined and busy is cleared.
  EXPECT_TRUE(index.empty());
  EXPECT_EQ(outcome.examined, 0);
  EXPECT_TRUE(player.engine.StartMarked());  // the marks are reset only by a pass that runs
  EXPECT_FALSE(player.engine.Busy());
}

TEST(SearchPass, ClearsTheMarksAndNeedsAnOpenSource) {
  Player player(test::MemorySource(Build(14, kDay)));
  player.engine.MarkStartButton();
  SearchSettings settings;
  settings.FillBySpeedCamera = true;
  ClipIndex index;
  SearchPass(player.engine, player.host, settings, index);
  // A pass that runs clears the start mark.
  EXPECT_FALSE(player.engine.StartMarked());

  player.source->Close();
  index.resize(2);
  // With the source closed the pass does not run, yet the two-entry index is emptied anyway.
  const SearchOutcome closed = SearchPass(player.engine, player.host, settings, index);
  EXPECT_FALSE(closed.ran);
  EXPECT_TRUE(index.empty());
}

TEST(SearchPass, BadStepAndBadTimeAreErrorsThatClearBusy) {
  Player player(test::MemorySource(Build(14, kDay)));
  SearchSettings settings;
  ClipIndex index;
  // Zero, a negative step and one past kMaxSearchStep each throw std::invalid_argument, and busy
  // is cleared each time.
  for (const std::int32_t step : {0, -5, kMaxSearchStep + 1}) {
    EXPECT_THROW(StartSearch(player.engine, player.host, settings, index,
                             [step](SearchSettings& s) {
                               s.FillBySpeedCamera = true;
                               s.Step = step;
                             }),
                 std::invalid_argument);
    EXPECT_FALSE(player.engine.Busy());
  }
  // A time field that holds no time: reported, and no pass runs.
  index.resize(1);
  // Unlike the no-mode case, this error leaves the one-entry index as it was.
  EXPECT_THROW(StartSearch(player.engine, player.host, settings, index,
                           [](SearchSettings& s) {
                             FilterDialogState dialog;
                             Any(dialog, dialog.cbTimeAny, false);
                             Tick(dialog, dialog.cbTimeTo);
                             // "24:00" holds no valid time, so FillList cannot fill the To bound.
                             dialog.mEditTimeTo = "24:00";
                             FillList(dialog, s);
                           }),
               InvalidTimeError);
  EXPECT_FALSE(player.engine.Busy());
  EXPECT_EQ(index.size(), 1u);
}

TEST(SearchPass, RefusedWhileAnotherLongCommandIsBusy) {
  Player player(test::MemorySource(Build(14, kDay)));
  // Another command holds busy. StartSearch returns at once, without calling the filter, touching
  // the index or clearing that flag.
  player.engine.SetBusy(true);
  ClipIndex index(2);
  SearchSettings settings;
  bool asked = false;
  const SearchOutcome outcome = StartSearch(player.engine, player.host, settings, index,
                                            [&](SearchSettings&) { asked = true; });
  EXPECT_FALSE(asked);
  EXPECT_FALSE(outcome.ran);
  EXPECT_EQ(index.size(), 2u);
  EXPECT_TRUE(player.engine.Busy());
}

}  // namespace
}  // namespace wq
