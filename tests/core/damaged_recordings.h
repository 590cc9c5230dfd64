#pragma once
// Damaged recordings for the standing damaged-card test: generated sample
// recordings (packed colour with gaps, unpacked monochrome, a wrapped card)
// spoilt the ways worn cards and interrupted copies spoil them: cut at every
// kind of boundary, spans of 0xFF, 0x00 or noise, headers whose flags were
// changed and whose CRC still matches, impossible dates, out-of-range speed,
// GPS and course bytes, a record cut short at the end, and damage across the
// wrap point of a cyclic card.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/recording/frame_header.h"
#include "core/recording/layout.h"
#include "core/sample/sample_generator.h"
#include "recording_builder.h"

namespace wq::test {

struct DamagedRecording {
  std::string name;  ///< a test name: letters, digits and underscores
  std::vector<std::uint8_t> bytes;
};

/// Test names print the recording's name, not its bytes.
inline void PrintTo(const DamagedRecording& recording, std::ostream* out) {
  *out << recording.name << " (" << recording.bytes.size() << " bytes)";
}

/// A frame record the way forward stepping meets it.
struct RecordPlace {
  std::int64_t offset = 0;
  std::int64_t bytes = 0;  ///< the whole record; may run past the end of the data
  std::uint32_t counter = 0;
};

/// Walks `bytes` from Unit 0 as forward stepping does: a valid header at
/// Unit u starts a record of 2 or 3 Units and the next check is behind it;
/// an invalid Unit moves on by one. Only whole Units are checked.
inline std::vector<RecordPlace> WalkRecords(const std::vector<std::uint8_t>& bytes, bool unpacked) {
  std::vector<RecordPlace> places;
  const std::int64_t unit = UnitSize(unpacked);
  const auto size = static_cast<std::int64_t>(bytes.size());
  for (std::int64_t at = 0; at + unit <= size;) {
    FrameHeader header;
    if (CheckFrameHeader(bytes.data() + at, header)) {
      places.push_back({at, header.RecordUnits() * unit, header.FrameCounter()});
      at += header.RecordUnits() * unit;
    } else {
      at += unit;
    }
  }
  return places;
}

namespace damage {

inline std::vector<std::uint8_t> Sample(const SampleOptions& options) {
  MemorySampleSink sink;
  GenerateSample(options, sink);
  return sink.Bytes();
}

inline FrameHeader HeaderAt(const std::vector<std::uint8_t>& bytes, std::int64_t at) {
  FrameHeader header;
  header.Gather(bytes.data() + at);
  return header;
}

/// Changes the header of the record at `at`; `reseal` stores a matching CRC
/// again (for changes inside the CRC's bytes 0-7).
inline void EditHeader(std::vector<std::uint8_t>& bytes, std::int64_t at,
                       const std::function<void(FrameHeader&)>& edit, bool reseal) {
  FrameHeader header = HeaderAt(bytes, at);
  edit(header);
  if (reseal) header.SealCrc();
  PutHeader(bytes, at, header);
}

inline void Fill(std::vector<std::uint8_t>& bytes, std::int64_t from, std::int64_t count,
                 std::uint8_t value) {
  const auto end = std::min<std::int64_t>(from + count, static_cast<std::int64_t>(bytes.size()));
  std::fill(bytes.begin() + from, bytes.begin() + end, value);
}

inline void Noise(std::vector<std::uint8_t>& bytes, std::int64_t from, std::int64_t count,
                  unsigned seed) {
  std::mt19937 random(seed);
  const auto end = std::min<std::int64_t>(from + count, static_cast<std::int64_t>(bytes.size()));
  for (std::int64_t i = from; i < end; ++i) bytes[static_cast<std::size_t>(i)] = random() & 0xFF;
}

inline std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::int64_t size) {
  bytes.resize(static_cast<std::size_t>(size));
  return bytes;
}

/// Every damage of one intact recording; its records are found first.
inline void AddDamages(std::vector<DamagedRecording>& out, const std::string& base,
                       const std::vector<std::uint8_t>& intact, bool unpacked) {
  const std::int64_t unit = UnitSize(unpacked);
  const std::vector<RecordPlace> r = WalkRecords(intact, unpacked);
  const auto add = [&](const std::string& name, std::vector<std::uint8_t> bytes) {
    out.push_back({base + "_" + name, std::move(bytes)});
  };
  const auto edited = [&](const std::function<void(std::vector<std::uint8_t>&)>& spoil) {
    std::vector<std::uint8_t> bytes = intact;
    spoil(bytes);
    return bytes;
  };
  const auto each_header = [&](const std::function<void(FrameHeader&, std::size_t)>& edit,
                               bool reseal) {
    return edited([&](std::vector<std::uint8_t>& bytes) {
      for (std::size_t i = 1; i < r.size(); i += 2)
        EditHeader(bytes, r[i].offset, [&](FrameHeader& h) { edit(h, i); }, reseal);
    });
  };

  add("intact", intact);

  // Cut at every kind of boundary.
  add("cut_to_1_byte", Cut(intact, 1));
  add("cut_inside_the_first_sector", Cut(intact, 100));
  add("cut_inside_the_header_sectors", Cut(intact, r[1].offset + 13 * kSectorSize + 1));
  add("cut_at_a_sector_boundary", Cut(intact, r[1].offset + 40 * kSectorSize));
  add("cut_one_byte_short_of_a_unit", Cut(intact, r[1].offset + unit - 1));
  add("cut_at_a_unit_boundary_inside_a_record", Cut(intact, r[1].offset + unit));
  add("cut_one_byte_short_of_a_record", Cut(intact, r[2].offset + r[2].bytes - 1));
  add("cut_at_a_record_boundary", Cut(intact, r[2].offset + r[2].bytes));
  add("last_record_cut_after_its_first_unit", Cut(intact, r.back().offset + unit));

  // Spans of erased, zeroed and random bytes.
  add("ff_span_over_two_headers", edited([&](auto& b) {
        Fill(b, r[1].offset + 3 * kSectorSize, r[2].offset - r[1].offset + unit, 0xFF);
      }));
  add("zero_span_across_a_unit_boundary", edited([&](auto& b) {
        Fill(b, r[2].offset + unit / 2, unit + 7 * kSectorSize, 0x00);
      }));
  add("noise_over_three_records", edited([&](auto& b) {
        Noise(b, r[1].offset + 1, r[4].offset - r[1].offset, 16);
      }));
  add("noise_from_a_mid_record_to_the_end", edited([&](auto& b) {
        Noise(b, r[3].offset + 5000, static_cast<std::int64_t>(b.size()), 17);
      }));

  // Flags changed with the CRC made to match: a record claims the other
  // length, the other layout, the invalid mark, a camera that is not there.
  add("flipped_colour_flag", each_header([](FrameHeader& h, std::size_t) {
        h.SetFlags(h.Flags() ^ flag::kColour);
      }, true));
  add("flipped_layout_flag", each_header([](FrameHeader& h, std::size_t) {
        h.SetFlags(h.Flags() ^ flag::kUnpacked);
      }, true));
  add("every_flag_set_but_invalid", each_header([](FrameHeader& h, std::size_t) {
        h.SetFlags(0xFF & ~flag::kInvalid);
      }, true));
  add("invalid_flag_with_matching_crc", each_header([](FrameHeader& h, std::size_t) {
        h.SetFlags(h.Flags() | flag::kInvalid);
      }, true));
  add("first_record_flips_layout", edited([&](auto& b) {
        EditHeader(b, r[0].offset, [](FrameHeader& h) { h.SetFlags(h.Flags() ^ flag::kUnpacked); },
                   true);
      }));

  // Dates that do not exist (the date bytes lie outside the CRC).
  add("impossible_dates", each_header([](FrameHeader& h, std::size_t i) {
        auto& b = h.bytes();
        switch (i % 3) {
          case 1:  // 31 February 2012
            b[10] = 0x31, b[11] = 0x02, b[12] = 0x12;
            break;
          case 0:  // 29 February 2013
            b[10] = 0x29, b[11] = 0x02, b[12] = 0x13;
            break;
          default:  // erased BCD
            std::fill(b.begin() + 10, b.begin() + 16, 0xFF);
        }
      }, false));

  // Speed, GPS, course, rate, cause and odometer beyond their ranges.
  add("out_of_range_fields", each_header([](FrameHeader& h, std::size_t i) {
        h.SetSpeed(255);
        h.SetSpeedPresent(true);
        h.SetAzimuthHalf(255);
        h.SetFps(i % 4 == 1 ? 0 : 255);
        h.SetCause(200);
        h.SetDistance(0xFFFFFFFF);
        h.SetIndicators(0xFF);
        h.bytes()[21] = 0xFF;
        switch (i % 4) {
          case 1:
            h.SetGpsChars("9999.9999", "99999.9999");  // beyond 90 and 180 degrees
            break;
          case 3:
            h.SetGpsChars("8959.9999", "18059.9999");  // north of 89, east of 180
            break;
          default:
            h.SetGpsChars(std::string(9, '\xFF'), std::string(10, '\0'));
        }
      }, false));
}

}  // namespace damage

/// The whole table: every damage of each intact recording, then damage
/// across the wrap of a cyclic card, then an empty file.
inline std::vector<DamagedRecording> MakeDamagedRecordings() {
  std::vector<DamagedRecording> out;

  SampleOptions packed;
  packed.cameras = 2;
  packed.seconds = 2;
  packed.fps = 3;
  packed.gaps = true;
  damage::AddDamages(out, "packed", damage::Sample(packed), false);

  SampleOptions unpacked;
  unpacked.unpacked = true;
  unpacked.colour = false;
  unpacked.cameras = 1;
  unpacked.seconds = 3;
  unpacked.fps = 2;
  damage::AddDamages(out, "unpacked", damage::Sample(unpacked), true);

  SampleOptions card;
  card.cameras = 2;
  card.fps = 4;
  card.wrap = true;
  card.card_size = 60LL * kPackedUnitSize;
  MemorySampleSink sink;
  const SampleSummary summary = GenerateSample(card, sink);
  const std::vector<std::uint8_t> wrapped = sink.Bytes();
  const std::int64_t newest = UnitOffset(summary.newest_unit, false);
  const auto spoilt = [&](const std::function<void(std::vector<std::uint8_t>&)>& spoil) {
    std::vector<std::uint8_t> bytes = wrapped;
    spoil(bytes);
    return bytes;
  };
  out.push_back({"wrapped_card_intact", wrapped});
  out.push_back({"wrapped_card_ff_across_the_wrap", spoilt([&](auto& b) {
                   damage::Fill(b, newest + kPackedUnitSize, 4 * kPackedUnitSize, 0xFF);
                 })});
  out.push_back({"wrapped_card_noise_across_the_wrap", spoilt([&](auto& b) {
                   damage::Noise(b, newest - kPackedUnitSize, 5 * kPackedUnitSize, 23);
                 })});
  out.push_back({"wrapped_card_newest_counter_on_a_broken_record", spoilt([&](auto& b) {
                   // The newest header survives, the rest of its record is noise.
                   damage::Noise(b, newest + kHeaderSectors * kSectorSize,
                                 2 * kPackedUnitSize, 24);
                 })});
  out.push_back({"wrapped_card_cut_at_the_wrap", damage::Cut(wrapped, newest + 1000)});

  out.push_back({"empty_file", {}});
  return out;
}

}  // namespace wq::test
