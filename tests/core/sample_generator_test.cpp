// Sample recordings: what the records say when walked like a player walks
// them (camera order, clock, counters, causes, route), the invalid Units of
// the gaps option, the cyclic card, determinism, the pictures through the
// decoder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/platform/byte_stream.h"
#include "core/recording/decoder.h"
#include "core/recording/frame_header.h"
#include "core/recording/frame_walk.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"
#include "core/sample/sample_font.h"
#include "core/sample/sample_generator.h"

namespace wq {
namespace {

constexpr double kPi = 3.14159265358979323846;

// One valid record found by the walk: its first Unit and its header.
struct Walked {
  std::int32_t unit;
  FrameHeader header;
};

// Checks the summary's byte count against what reached the sink, copies the summary out when asked
// for, and hands the bytes back.
std::vector<std::uint8_t> Generate(const SampleOptions& options, SampleSummary* summary = nullptr) {
  MemorySampleSink sink;
  const SampleSummary s = GenerateSample(options, sink);
  EXPECT_EQ(static_cast<std::int64_t>(sink.Bytes().size()), s.bytes);
  if (summary) *summary = s;
  return std::move(sink.Bytes());
}

// The opener ignores the path and gives each open its own stream over the copy of the bytes
// captured by the lambda.
std::unique_ptr<RecordingSource> OpenMemory(const std::vector<std::uint8_t>& bytes) {
  auto source =
      std::make_unique<RecordingSource>([bytes](const std::string&) -> std::unique_ptr<ByteStream> {
        return std::make_unique<MemoryStream>(bytes);
      });
  source->Open("sample", false);
  return source;
}

// Every valid frame record met walking from Unit 0, as forward stepping does.
std::vector<Walked> Walk(const std::vector<std::uint8_t>& bytes, bool unpacked) {
  auto source = OpenMemory(bytes);
  // Opening must find a valid header and detect the layout by itself, matching the options.
  EXPECT_TRUE(source->ValidHeaderMet());
  EXPECT_EQ(source->Unpacked(), unpacked);
  std::vector<Walked> out;
  WalkFrames(*source, [&](std::int32_t unit, RecordingSource& s) {
    out.push_back({unit, s.Header()});
    return true;
  });
  return out;
}

// Start of a Unit's bytes in the given layout, used to decode a record in place.
const std::uint8_t* RecordAt(const std::vector<std::uint8_t>& bytes, std::int32_t unit,
                             bool unpacked) {
  return bytes.data() + UnitOffset(unit, unpacked);
}

// --- records, clock, counters, causes -------------------------------------------

struct ShapeCase {
  const char* name;
  bool unpacked;
  bool colour;
  int cameras;
  int fps;
  int seconds;
};

// Each shape gives seconds * fps * cameras records, e.g. 10 * 5 * 4 = 200, written back to back:
// record i starts at Unit i * 3 in colour or i * 2 in monochrome. Records take the cameras in
// turn, and all cameras of one tick share a time. With 3 cameras at 2 fps, record 13 is camera 13
// % 3 = 1 at tick 13 / 3 = 4, which is second 4 / 2 = 2.
TEST(SampleGenerator, RecordsWalkInCameraOrderWithClockCountersAndCauses) {
  const ShapeCase cases[] = {
      {"packed colour, 4 cameras", false, true, 4, 5, 10},
      {"unpacked monochrome, 1 camera", true, false, 1, 5, 6},
      {"unpacked colour, 3 cameras, 2 fps", true, true, 3, 2, 12},
      {"packed monochrome, 2 cameras, 25 fps", false, false, 2, 25, 9},
  };
  std::map<int, int> all_causes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleOptions o;
    o.unpacked = c.unpacked;
    o.colour = c.colour;
    o.cameras = c.cameras;
    o.fps = c.fps;
    o.seconds = c.seconds;
    SampleSummary summary;
    const auto bytes = Generate(o, &summary);
    const std::int64_t records = static_cast<std::int64_t>(c.seconds) * c.fps * c.cameras;
    const int record_units = c.colour ? 3 : 2;
    ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), records * RecordBytes(c.colour, c.unpacked));
    EXPECT_EQ(summary.records, records);
    EXPECT_EQ(summary.gap_units, 0);

    const auto walked = Walk(bytes, c.unpacked);
    ASSERT_EQ(static_cast<std::int64_t>(walked.size()), records);
    EXPECT_EQ(walked.back().unit, summary.newest_unit);
    EXPECT_EQ(walked.back().header.FrameCounter(), summary.last_counter);
    std::map<int, int> cause_count;
    // Holds the first TitleKey seen for each (channel, cause) pair; emplace keeps it, so every
    // later record of the pair must repeat it.
    std::map<std::pair<int, int>, int> key_of;  // (channel, cause) -> TitleKey
    for (std::size_t i = 0; i < walked.size(); ++i) {
      const FrameHeader& h = walked[i].header;
      const int tick = static_cast<int>(i) / c.cameras;
      ASSERT_EQ(walked[i].unit, static_cast<std::int32_t>(i) * record_units);
      ASSERT_EQ(h.ChannelIndex(), static_cast<int>(i) % c.cameras);
      EXPECT_EQ(h.MultiChannel(), c.cameras > 1);
      EXPECT_EQ(h.Colour(), c.colour);
      EXPECT_EQ(h.Unpacked(), c.unpacked);
      EXPECT_TRUE(h.SpeedPresent());
      EXPECT_EQ(h.Fps(), c.fps);
      ASSERT_EQ(h.FrameCounter(), summary.first_counter + i);
      const DateTime expected{2012, 3, 7, 14, 5, tick / c.fps};
      ASSERT_EQ(h.ExtractDateTime(), expected) << "record " << i;
      ++cause_count[h.Cause()];
      // One key per channel and cause, different keys for different pairs.
      const auto [it, fresh] =
          key_of.emplace(std::make_pair(h.ChannelIndex(), int{h.Cause()}), h.TitleKey());
      EXPECT_EQ(it->second, h.TitleKey());
      // Consecutive records share a title key exactly when camera and cause both stay the same.
      if (i > 0) {
        const FrameHeader& p = walked[i - 1].header;
        EXPECT_EQ(p.TitleKey() != h.TitleKey(),
                  p.ChannelIndex() != h.ChannelIndex() || p.Cause() != h.Cause());
      }
    }
    std::set<int> keys;
    for (const auto& [pair, key] : key_of) keys.insert(key);
    // Distinct pairs must have distinct keys, so the set of keys is as large as the map.
    EXPECT_EQ(keys.size(), key_of.size());
    for (const auto& [cause, n] : cause_count) {
      // Only causes 2, 3, 5 and 6 occur. Cause 6 must stay below the record count, so every shape
      // has some other cause.
      EXPECT_TRUE(cause == 2 || cause == 3 || cause == 5 || cause == 6) << cause;
      all_causes[cause] += n;
    }
    EXPECT_LT(cause_count[6], static_cast<int>(records)) << "some events";
  }
  // Mostly timer recording; motion, alarm and duplet now and then.
  int total = 0;
  for (const auto& [cause, n] : all_causes) total += n;
  // Summed over all shapes, cause 6 exceeds two thirds of the records, and each other cause
  // appears at least once.
  EXPECT_GT(all_causes[6], total * 2 / 3);
  EXPECT_GT(all_causes[2], 0);
  EXPECT_GT(all_causes[3], 0);
  EXPECT_GT(all_causes[5], 0);
}

// One monochrome camera at 1 fps for 3 seconds gives three records, the third 2 seconds after the
// start. The cases cross a year end, 29 February of a leap year, 28 February of a common year and
// the end of a 30-day month.
TEST(SampleGenerator, ClockRunsOverMidnightMonthEndsAndLeapDays) {
  struct Case {
    DateTime start;
    DateTime after_two_seconds;
  };
  const Case cases[] = {
      {{2011, 12, 31, 23, 59, 59}, {2012, 1, 1, 0, 0, 1}},
      {{2012, 2, 28, 23, 59, 58}, {2012, 2, 29, 0, 0, 0}},
      {{2013, 2, 28, 23, 59, 58}, {2013, 3, 1, 0, 0, 0}},
      {{2012, 4, 30, 23, 59, 59}, {2012, 5, 1, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    SampleOptions o;
    o.cameras = 1;
    o.colour = false;
    o.fps = 1;
    o.seconds = 3;
    o.start = c.start;
    const auto walked = Walk(Generate(o), false);
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_EQ(walked[0].header.ExtractDateTime(), c.start);
    EXPECT_EQ(walked[2].header.ExtractDateTime(), c.after_two_seconds) << c.start.Iso();
  }
}

// --- the route ---------------------------------------------------------------------

double Bearing(const GpsPosition& a, const GpsPosition& b, double* metres) {
  // Flat-earth approximation: 111195 metres per degree of latitude, with longitude shrunk by the
  // cosine of the start latitude. It writes the distance to metres and returns the bearing in
  // degrees clockwise from north in [0, 360). Due west gives atan2(-1, 0) = -90, then (-90 + 360)
  // mod 360 = 270.
  const double north = (b.latitude - a.latitude) * 111195.0;
  const double east = (b.longitude - a.longitude) * 111195.0 * std::cos(a.latitude * kPi / 180);
  *metres = std::hypot(north, east);
  return std::fmod(std::atan2(east, north) * 180 / kPi + 360, 360);
}

// Smallest angle between two headings: 350 and 10 give |340| mod 360 = 340, and min(340, 20) = 20.
double AngleBetween(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return std::min(d, 360 - d);
}

// 150 seconds at 5 fps make 750 records of one camera.
TEST(SampleGenerator, RouteSpeedCourseAndOdometerAgree) {
  SampleOptions o;
  o.cameras = 1;
  o.colour = false;
  o.fps = 5;
  o.seconds = 150;
  std::vector<FrameHeader> cam;  // one record per fifth of a second
  for (const auto& w : Walk(Generate(o), false)) cam.push_back(w.header);
  ASSERT_EQ(cam.size(), 750u);
  const double dt = 1.0 / o.fps;

  // The odometer grows by speed x time: over every 10-second window.
  for (std::size_t i = 0; i + 50 < cam.size(); i += 25) {
    double integrated = 0;
    for (std::size_t k = i; k < i + 50; ++k) integrated += cam[k].Speed() / 3.6 * dt;
    const double driven = static_cast<double>(cam[i + 50].Distance()) - cam[i].Distance();
    EXPECT_NEAR(driven, integrated, 0.03 * integrated + 3) << "window at record " << i;
  }

  int fixes = 0, blanks = 0, erased = 0, checked_courses = 0, signalled_turns = 0;
  for (std::size_t i = 0; i < cam.size(); ++i) {
    const FrameHeader& h = cam[i];
    // Speed stays at or below 80 and changes by at most 2 from one record to the next.
    EXPECT_LE(h.Speed(), 80);
    if (i > 0) {
      EXPECT_LE(std::abs(h.Speed() - cam[i - 1].Speed()), 2) << "smooth speed at " << i;
    }
    const GpsPosition p = h.ParseGps();
    if (p.valid) {
      ++fixes;
      EXPECT_NEAR(p.latitude, 55.75, 0.2);
      EXPECT_NEAR(p.longitude, 37.6, 0.3);
    } else {
      // Without a fix, the 9 latitude and 10 longitude characters are either all spaces or all
      // 0xFF bytes, and both kinds must occur in the run.
      const std::string_view lat = h.LatitudeChars(), lon = h.LongitudeChars();
      const bool all_blank = lat == "         " && lon == "          ";
      const bool all_ff =
          std::all_of(lat.begin(), lat.end(), [](char ch) { return ch == '\xFF'; }) &&
          std::all_of(lon.begin(), lon.end(), [](char ch) { return ch == '\xFF'; });
      EXPECT_TRUE(all_blank || all_ff) << "record " << i;
      blanks += all_blank;
      erased += all_ff;
    }
    // Over two seconds of straight driving with a fix, the track runs in
    // the direction of the course and is as long as the odometer says (the
    // odometer counts whole metres, positions ten-thousandths of a minute).
    if (i + 10 < cam.size() && p.valid && h.AzimuthHalf() == cam[i + 5].AzimuthHalf() &&
        h.AzimuthHalf() == cam[i + 10].AzimuthHalf()) {
      const GpsPosition q = cam[i + 10].ParseGps();
      const double odometer = static_cast<double>(cam[i + 10].Distance()) - h.Distance();
      if (q.valid && odometer >= 15) {
        double metres = 0;
        const double bearing = Bearing(p, q, &metres);
        EXPECT_LE(AngleBetween(bearing, h.AzimuthDegrees()), 2.5) << "record " << i;
        EXPECT_NEAR(metres, odometer, 0.015 * odometer + 1.2) << "record " << i;
        ++checked_courses;
      }
    }
    // An indicator goes on before a turn to its side: within 10 s the course
    // has changed by about 90 degrees, anticlockwise for left.
    if (h.Indicators() && (i == 0 || !cam[i - 1].Indicators()) && i + 50 < cam.size()) {
      ++signalled_turns;
      // Adding 540, taking mod 360 and subtracting 180 maps the course change into [-180, 180).
      // From 350 to 80 this gives (80 - 350 + 540) mod 360 - 180 = 90, a right turn. A negative
      // value means anticlockwise and must match the left indicator.
      const double turn =
          std::fmod(cam[i + 50].AzimuthDegrees() - h.AzimuthDegrees() + 540.0, 360.0) - 180.0;
      EXPECT_NEAR(std::abs(turn), 90, 4) << "record " << i;
      EXPECT_EQ(turn < 0, h.LeftIndicator()) << "record " << i;
      // Exactly one side is on at the start of the stretch.
      EXPECT_NE(h.LeftIndicator(), h.RightIndicator());
    }
  }
  EXPECT_GT(checked_courses, 100);
  EXPECT_GE(signalled_turns, 1);
  EXPECT_GT(fixes, static_cast<int>(cam.size()) * 2 / 3);
  EXPECT_GT(blanks, 0) << "stretches without a fix show blanks...";
  EXPECT_GT(erased, 0) << "... or 0xFF bytes";
  // More than 500 metres are driven over the whole run.
  EXPECT_GT(static_cast<double>(cam.back().Distance()) - cam.front().Distance(), 500);
}

// 120 s at 2 fps give 240 records. The first four counters never fall, and the fifth keeps its
// first value, which is above zero. At least one counter moves, and header bytes 30 to 40 are zero
// in every record after the first.
TEST(SampleGenerator, CounterViewFillsCountersInsteadOfGps) {
  SampleOptions o;
  o.counter_view = true;
  o.cameras = 1;
  o.colour = false;
  o.seconds = 120;
  o.fps = 2;
  const auto walked = Walk(Generate(o), false);
  ASSERT_EQ(walked.size(), 240u);
  const auto first = walked.front().header.Counters();
  bool moved = false;
  for (std::size_t i = 1; i < walked.size(); ++i) {
    const auto now = walked[i].header.Counters(), before = walked[i - 1].header.Counters();
    for (int k = 0; k < 4; ++k) EXPECT_GE(now[k], before[k]) << "counter " << k + 1 << " at " << i;
    EXPECT_EQ(now[4], first[4]) << "power-on counter";
    moved = moved || now != before;
    for (int b = 30; b <= 40; ++b) EXPECT_EQ(walked[i].header.bytes()[b], 0) << "byte " << b;
  }
  EXPECT_GT(first[4], 0);
  EXPECT_TRUE(moved);
}

// --- gaps and cards ------------------------------------------------------------------

// OrphanTail: a later Unit of a record whose first Unit was overwritten on a
// wrapped card; its header words are zero.
enum class UnitKind { Record, RecordTail, Erased, Zeroed, RejectedHeader, OrphanTail, Other };

// What each Unit of an image is, from the walk and the Unit's bytes.
std::vector<UnitKind> Classify(const std::vector<std::uint8_t>& bytes, bool unpacked,
                               const std::vector<Walked>& walked) {
  // Trailing bytes short of a whole Unit are not classified, since bytes.size() / unit rounds
  // down.
  const int unit = UnitSize(unpacked);
  std::vector<UnitKind> kinds(bytes.size() / unit, UnitKind::Other);
  // Each walked record marks its first Unit as Record and the following RecordUnits() - 1 Units as
  // its tail.
  for (const auto& w : walked) {
    kinds[w.unit] = UnitKind::Record;
    for (int k = 1; k < w.header.RecordUnits(); ++k) kinds[w.unit + k] = UnitKind::RecordTail;
  }
  for (std::size_t u = 0; u < kinds.size(); ++u) {
    if (kinds[u] != UnitKind::Other) continue;
    const auto* p = bytes.data() + u * unit;
    FrameHeader h;
    h.Gather(p);
    // The tests run in order. All 0xFF is Erased, and all zero is Zeroed before any header test. A
    // header whose CRC matches but that has the Invalid bit is RejectedHeader. Header words equal
    // to a default header make an OrphanTail, and the rest stay Other.
    if (std::all_of(p, p + unit, [](std::uint8_t b) { return b == 0xFF; }))
      kinds[u] = UnitKind::Erased;
    else if (std::all_of(p, p + unit, [](std::uint8_t b) { return b == 0; }))
      kinds[u] = UnitKind::Zeroed;
    else if (h.CrcMatches() && h.Invalid())
      kinds[u] = UnitKind::RejectedHeader;
    else if (h.bytes() == FrameHeader().bytes())
      kinds[u] = UnitKind::OrphanTail;
  }
  return kinds;
}

// With these options, 8 seconds yield 160 records across 4 cameras, walked in camera order with
// consecutive counters despite the gaps. Without wrapping no Unit may be Other or an orphan tail,
// and each invalid kind must appear. Together the invalid kinds make up summary.gap_units.
TEST(SampleGenerator, GapsAreInvalidUnitsOfThreeKinds) {
  for (bool unpacked : {false, true}) {
    SCOPED_TRACE(unpacked ? "unpacked" : "packed");
    SampleOptions o;
    o.unpacked = unpacked;
    o.gaps = true;
    o.seconds = 8;
    SampleSummary summary;
    const auto bytes = Generate(o, &summary);
    const auto walked = Walk(bytes, unpacked);
    ASSERT_EQ(walked.size(), 160u);
    for (std::size_t i = 0; i < walked.size(); ++i) {
      ASSERT_EQ(walked[i].header.ChannelIndex(), static_cast<int>(i % 4));
      ASSERT_EQ(walked[i].header.FrameCounter(), summary.first_counter + i);
    }
    std::map<UnitKind, int> count;
    for (UnitKind k : Classify(bytes, unpacked, walked)) ++count[k];
    EXPECT_EQ(count[UnitKind::Other], 0);
    EXPECT_EQ(count[UnitKind::OrphanTail], 0);
    EXPECT_GT(count[UnitKind::Erased], 0);
    EXPECT_GT(count[UnitKind::Zeroed], 0);
    EXPECT_GT(count[UnitKind::RejectedHeader], 0);
    EXPECT_EQ(count[UnitKind::Erased] + count[UnitKind::Zeroed] + count[UnitKind::RejectedHeader],
              summary.gap_units);
  }
}

TEST(SampleGenerator, WrappedCardHasItsNewestFrameMidCard) {
  struct Case {
    const char* name;
    bool unpacked, colour, gaps;
    std::int64_t card_size;
  };
  const Case cases[] = {
      {"packed colour, a size between Units", false, true, false, 60 * 49152 + 5000},
      {"packed monochrome with gaps", false, false, true, 50 * 32768},
      {"unpacked colour with gaps", true, true, true, 40 * 130560},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleOptions o;
    o.unpacked = c.unpacked;
    o.colour = c.colour;
    o.gaps = c.gaps;
    o.card_size = c.card_size;
    o.wrap = true;
    SampleSummary summary;
    const auto bytes = Generate(o, &summary);
    const int unit = UnitSize(c.unpacked);
    // units = card_size / unit rounds down, so a size between Units still gives an image of whole
    // Units only.
    const std::int64_t units = c.card_size / unit;
    ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), units * unit);

    const auto walked = Walk(bytes, c.unpacked);
    ASSERT_FALSE(walked.empty());
    const auto newest =
        std::max_element(walked.begin(), walked.end(), [](const Walked& a, const Walked& b) {
          return a.header.FrameCounter() < b.header.FrameCounter();
        });
    EXPECT_EQ(newest->unit, summary.newest_unit);
    EXPECT_EQ(newest->header.FrameCounter(), summary.last_counter);
    // The newest frame lies in the middle third of the card's Units.
    EXPECT_GE(newest->unit, units / 3);
    EXPECT_LE(newest->unit, 2 * units / 3);
    // Walking the card the counters climb to the newest frame, fall once to
    // the oldest surviving frame, and climb again to the card's end.
    int drops = 0;
    // Exactly one counter drop is allowed, and it comes right after the newest frame.
    for (std::size_t i = 1; i < walked.size(); ++i) {
      if (walked[i].header.FrameCounter() < walked[i - 1].header.FrameCounter()) {
        ++drops;
        EXPECT_EQ(walked[i - 1].unit, newest->unit);
      }
    }
    EXPECT_EQ(drops, 1);
    EXPECT_LT(walked.back().header.FrameCounter(), walked.front().header.FrameCounter())
        << "the end of the card holds older frames than its start";
    EXPECT_GT(summary.records, static_cast<std::int64_t>(walked.size()))
        << "some frames were overwritten";
    // Nothing but records, their tails (some of records partly overwritten)
    // and the invalid kinds of Units.
    for (UnitKind k : Classify(bytes, c.unpacked, walked)) EXPECT_NE(k, UnitKind::Other);
  }
}

// One monochrome camera for 4 s gives 20 records of 32768 bytes. The image stays 64 * 32768 bytes,
// and everything after the recording is 0xFF.
TEST(SampleGenerator, CardWithoutWrapHoldsTheRecordingThenErasedUnits) {
  SampleOptions o;
  o.cameras = 1;
  o.colour = false;
  o.seconds = 4;
  o.card_size = 64 * 32768;
  const auto bytes = Generate(o);
  ASSERT_EQ(bytes.size(), 64u * 32768);
  const auto walked = Walk(bytes, false);
  ASSERT_EQ(walked.size(), 20u);
  EXPECT_TRUE(std::all_of(bytes.begin() + 20 * 32768, bytes.end(),
                          [](std::uint8_t b) { return b == 0xFF; }));

  // 40 s give 200 records, more than the 64 records of 32768 bytes the card holds, so generating
  // throws.
  o.seconds = 40;  // 200 records do not fit 64 Units
  MemorySampleSink sink;
  EXPECT_THROW(GenerateSample(o, sink), SampleOptionsError);
}

TEST(SampleGenerator, RefusesOptionsThatMakeNoRecording) {
  struct Case {
    const char* name;
    void (*change)(SampleOptions&);
  };
  // The card case 15 * 49152 + 49151 is one byte short of 16 records of 49152 bytes.
  const Case cases[] = {
      {"no camera", [](SampleOptions& o) { o.cameras = 0; }},
      {"five cameras", [](SampleOptions& o) { o.cameras = 5; }},
      {"zero fps", [](SampleOptions& o) { o.fps = 0; }},
      {"100 fps", [](SampleOptions& o) { o.fps = 100; }},
      {"zero seconds", [](SampleOptions& o) { o.seconds = 0; }},
      {"31 April", [](SampleOptions& o) { o.start = {2012, 4, 31, 0, 0, 0}; }},
      {"hour 24", [](SampleOptions& o) { o.start = {2012, 4, 30, 24, 0, 0}; }},
      {"year 1999", [](SampleOptions& o) { o.start = {1999, 12, 31, 23, 0, 0}; }},
      {"wrap without a card", [](SampleOptions& o) { o.wrap = true; }},
      {"card for 15 records", [](SampleOptions& o) { o.card_size = 15 * 49152 + 49151; }},
      {"negative card", [](SampleOptions& o) { o.card_size = -1; }},
  };
  for (const auto& c : cases) {
    SampleOptions o;
    c.change(o);
    EXPECT_THROW(ValidateSampleOptions(o), SampleOptionsError) << c.name;
  }
  // Running past the last date BCD can carry.
  SampleOptions o;
  o.cameras = 1;
  o.start = {2099, 12, 31, 23, 59, 58};
  MemorySampleSink sink;
  EXPECT_THROW(GenerateSample(o, sink), SampleOptionsError);
}

// The same options give identical bytes, and changing only the seed changes them.
TEST(SampleGenerator, SameSeedSameBytes) {
  SampleOptions o;
  o.gaps = true;
  o.seconds = 4;
  const auto a = Generate(o);
  EXPECT_EQ(a, Generate(o));
  o.seed = 2;
  EXPECT_NE(a, Generate(o));
}

// --- pictures ----------------------------------------------------------------------------

double Mean(const std::uint8_t* p, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += p[i];
  return sum / n;
}

// Two seconds give 40 records. Records 0 to 3 are cameras 1 to 4 of the first tick, and record 4
// is camera 1 one tick later.
TEST(SampleGenerator, PicturesMoveAndEachCameraHasItsColours) {
  SampleOptions o;
  o.seconds = 2;
  const auto bytes = Generate(o);
  const auto walked = Walk(bytes, false);
  ASSERT_EQ(walked.size(), 40u);
  Decoder decoder;
  std::vector<std::uint8_t> out(kPictureBytes);
  std::vector<std::pair<double, double>> chroma;
  std::vector<std::vector<std::uint8_t>> luma;
  for (int i : {0, 1, 2, 3, 4}) {
    decoder.DecodePacked(RecordAt(bytes, walked[i].unit, false), out.data(), true);
    chroma.emplace_back(Mean(decoder.Cb(), kChromaPlaneBytes),
                        Mean(decoder.Cr(), kChromaPlaneBytes));
    luma.emplace_back(decoder.Luma(), decoder.Luma() + kLumaPlaneBytes);
  }
  // Each pair of cameras must differ by more than 6 in the summed means of Cb and Cr.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b)
      EXPECT_GT(std::abs(chroma[a].first - chroma[b].first) +
                    std::abs(chroma[a].second - chroma[b].second),
                6)
          << "cameras " << a + 1 << " and " << b + 1;
  // Camera 1 a fifth of a second later: the ball has moved, the clock not.
  int changed = 0;
  // Between the two camera 1 pictures, more than 200 luma bytes change, but fewer than a quarter
  // of the plane.
  for (int i = 0; i < kLumaPlaneBytes; ++i) changed += luma[0][i] != luma[4][i];
  EXPECT_GT(changed, 200);
  EXPECT_LT(changed, kLumaPlaneBytes / 4);

  // Monochrome pictures decode grey.
  o.colour = false;
  const auto mono = Generate(o);
  // The first monochrome record starts at byte 0. Each decoded 4-byte pixel must have its first
  // three bytes equal.
  decoder.DecodePacked(mono.data(), out.data(), false);
  for (int i = 0; i < kPictureBytes; i += 4) {
    ASSERT_EQ(out[i], out[i + 1]);
    ASSERT_EQ(out[i + 1], out[i + 2]);
  }
}

// The scene is drawn so that the block code carries it almost unchanged:
// flat bands and shapes on even coordinates.
TEST(SampleGenerator, ScenesSurviveThePackedCode) {
  // Each camera's scene is encoded into a 49152-byte colour record and decoded again, and the luma
  // PSNR must exceed 40 dB.
  for (int camera = 0; camera < 4; ++camera) {
    ScenePicture picture;
    SceneMoment moment;
    moment.camera = camera;
    moment.seconds = 1.3 + camera;
    moment.clock = {2012, 3, 7, 14, 5, 1};
    moment.odometer = 123.4;
    moment.speed_kmh = 57;
    RenderScene(moment, picture);
    FrameHeader header;
    header.SetFlags(flag::kColour);
    header.SealCrc();
    std::vector<std::uint8_t> record(49152);
    EncodeFrame(header, picture.Planes(), record.data());
    Decoder decoder;
    std::vector<std::uint8_t> out(kPictureBytes);
    decoder.DecodePacked(record.data(), out.data(), true);
    double se = 0;
    for (int i = 0; i < kLumaPlaneBytes; ++i)
      se += std::pow(decoder.Luma()[i] - picture.luma[i], 2);
    // PSNR = 10 log10(255² N / squared error), and taking the max with 1 avoids dividing by zero
    // for a perfect copy. A mean squared error of 1 gives about 48.1 dB, and 40 dB allows a mean
    // squared error of about 6.5.
    const double psnr = 10 * std::log10(255.0 * 255.0 * kLumaPlaneBytes / std::max(se, 1.0));
    EXPECT_GT(psnr, 40) << "camera " << camera + 1;
  }
}

TEST(SampleFont, HasDigitsLettersAndTheClockSigns) {
  // Of the lower-case letters, only a, b, c, x, y and z are checked.
  for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz:-./ "))
    EXPECT_TRUE(SampleFontHas(c)) << c;
  EXPECT_FALSE(SampleFontHas('\x01'));
  EXPECT_FALSE(SampleFontHas('~'));
  // Every glyph but the blank sets pixels, and no two are alike.
  // Keyed by string: GCC 12 warns falsely on ordering vectors of bytes.
  std::set<std::string> seen;
  for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ:-./")) {
    const std::uint8_t* g = SampleGlyph(c);
    std::vector<std::uint8_t> rows(g, g + kGlyphHeight);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](std::uint8_t r) { return r != 0; })) << c;
    // Rows are five pixels wide, so no bit above 0x1F may be set.
    for (std::uint8_t r : rows) EXPECT_EQ(r & ~0x1F, 0) << c;
    // Inserting each glyph's rows as a string fails if an identical glyph was already seen.
    EXPECT_TRUE(seen.insert(std::string(rows.begin(), rows.end())).second)
        << c << " repeats another glyph";
  }
  // Lower-case 'a' has the same first 7 rows as 'A'.
  EXPECT_EQ(std::vector<std::uint8_t>(SampleGlyph('a'), SampleGlyph('a') + 7),
            std::vector<std::uint8_t>(SampleGlyph('A'), SampleGlyph('A') + 7));
  const std::uint8_t* one = SampleGlyph('1');
  EXPECT_EQ(one[0], 0x04);  // ..#..
  EXPECT_EQ(one[6], 0x0E);  // .###.
}

}  // namespace
}  // namespace wq
