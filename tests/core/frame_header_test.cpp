// Frame header: gathering from sector words, the CRC, the flags and every
// field reader, checked against headers built by hand, byte by byte.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/recording/crc16.h"
#include "core/recording/frame_header.h"
#include "core/recording/layout.h"

namespace wq {
namespace {

// A Unit whose sector words carry `header` (byte 2k, 2k+1 in sector k) and
// whose payloads hold a filler that must never be read into the header.
std::vector<std::uint8_t> UnitWithHeader(const std::vector<std::uint8_t>& header) {
  // Any payload byte that leaks into the gathered header shows up as this filler value.
  std::vector<std::uint8_t> unit(kPackedUnitSize, 0x5A);
  // Header byte i goes to sector i / 2 at offset i % 2, so bytes 0 and 1 open sector 0 and byte 53
  // is the second byte of sector 26.
  for (std::size_t i = 0; i < header.size(); ++i) unit[(i / 2) * kSectorSize + i % 2] = header[i];
  return unit;
}

// "123456789" giving 0x29B1 is the published check value of CRC-16/CCITT-FALSE, so this pins down
// the polynomial, initial value and bit order together.
TEST(Crc16, CatalogueCheckValue) {
  const char* text = "123456789";
  EXPECT_EQ(Crc16CcittFalse(reinterpret_cast<const std::uint8_t*>(text), 9), 0x29B1);
  const std::uint8_t zeros[8] = {};
  EXPECT_EQ(Crc16CcittFalse(zeros, 8), 0x313E);
}

// The expected Unpacked value is checked even for headers that fail, so the flags are read from
// whatever bytes were gathered, whether or not the header is accepted.
struct HeaderCase {
  const char* name;
  std::vector<std::uint8_t> bytes0to9;
  bool seal_crc;  // write the true CRC of bytes 0-7 into bytes 8-9 (low byte first)
  bool valid;
  bool unpacked;
};

TEST(FrameHeader, ValidityOfHandBuiltHeaders) {
  // The first and fourth cases carry the same bytes with bytes 8 and 9 swapped, and only the
  // low-byte-first order passes. The third case differs from the first by 0x08 in the flag byte
  // and has its CRC sealed. The 0xFF and 0x00 cases are both refused, but the 0xFF one still reads
  // as unpacked.
  const std::vector<HeaderCase> cases = {
      {"packed mono channel 1",
       {0x90, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xA5, 0xC3},
       false,
       true,
       false},
      {"unpacked", {0xB0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xCD, 0xB8}, false, true, true},
      // Only the flag can reject this one.
      {"invalid flag with matching CRC",
       {0x98, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
       true,
       false,
       false},
      {"CRC stored high byte first",
       {0x90, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC3, 0xA5},
       false,
       false,
       false},
      {"erased card area", std::vector<std::uint8_t>(10, 0xFF), false, false, true},
      {"zeroed card area", std::vector<std::uint8_t>(10, 0x00), false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = c.bytes0to9;
    // The CRC covers bytes 0 to 7 only and is stored little-endian in bytes 8 and 9.
    if (c.seal_crc) {
      const std::uint16_t crc = Crc16CcittFalse(bytes.data(), 8);
      bytes[8] = static_cast<std::uint8_t>(crc);
      bytes[9] = static_cast<std::uint8_t>(crc >> 8);
    }
    const auto unit = UnitWithHeader(bytes);
    FrameHeader header;
    EXPECT_EQ(CheckFrameHeader(unit.data(), header), c.valid);
    EXPECT_EQ(header.Unpacked(), c.unpacked);
  }
}

TEST(FrameHeader, FlagsAndFields) {
  std::vector<std::uint8_t> b(54, 0);
  // The low bits of byte 0 hold the channel index; 0x46 sets colour, multichannel and index 2.
  b[0] = 0x40 | 0x04 | 0x02;  // colour, multichannel, channel index 2
  b[1] = 1;                   // speed present
  b[2] = 0x34, b[3] = 0x12;   // TitleKey 0x1234
  b[4] = 0x78, b[5] = 0x56, b[6] = 0x34, b[7] = 0x12;
  b[16] = 25, b[17] = 3, b[18] = 88;
  // The azimuth is stored in half degrees, so 90 reads as 180 degrees.
  b[47] = 90;                                              // 180 degrees
  // The distance is little-endian: 0x0012D687 = 1234567 metres.
  b[48] = 0x87, b[49] = 0xD6, b[50] = 0x12, b[51] = 0x00;  // 1234567 m
  b[20] = 0x01, b[21] = 0x02, b[28] = 0xFF, b[29] = 0xFF;
  const auto unit = UnitWithHeader(b);
  FrameHeader h;
  h.Gather(unit.data());
  EXPECT_EQ(h.ChannelIndex(), 2);
  EXPECT_TRUE(h.MultiChannel());
  EXPECT_TRUE(h.Colour());
  EXPECT_FALSE(h.Invalid());
  EXPECT_FALSE(h.Unpacked());
  // A packed colour record is 49152 bytes, which is three 16384-byte units.
  EXPECT_EQ(h.RecordUnits(), 3);
  EXPECT_TRUE(h.SpeedPresent());
  EXPECT_EQ(h.TitleKey(), 0x1234);
  EXPECT_EQ(h.FrameCounter(), 0x12345678u);
  EXPECT_EQ(h.Fps(), 25);
  EXPECT_EQ(h.Cause(), 3);
  EXPECT_EQ(h.Speed(), 88);
  EXPECT_EQ(h.AzimuthDegrees(), 180);
  EXPECT_EQ(h.Distance(), 1234567u);
  EXPECT_EQ(h.Counter1(), 0x0201);
  EXPECT_EQ(h.PowerOnCounter(), 0xFFFF);
  EXPECT_TRUE(h.LeftIndicator());
  EXPECT_FALSE(h.RightIndicator());
}

// RecordBytes takes (colour, unpacked). Packed units are 16384 bytes and unpacked units 43520, so
// colour records take three units and monochrome records two, for example 3 × 43520 = 130560.
TEST(FrameHeader, RecordLengths) {
  EXPECT_EQ(RecordBytes(true, false), 49152);
  EXPECT_EQ(RecordBytes(true, true), 130560);
  EXPECT_EQ(RecordBytes(false, false), 32768);
  EXPECT_EQ(RecordBytes(false, true), 87040);
  EXPECT_EQ(UnitOffset(100000, false), 1638400000LL);
  EXPECT_EQ(UnitOffset(100000, true), 4352000000LL);
}

// Starts from a default header and overwrites only the listed byte positions.
FrameHeader WithBytes(std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
  FrameHeader h;
  for (auto [at, value] : bytes) h.bytes()[at] = value;
  return h;
}

TEST(FrameHeader, DateTimeExtraction) {
  struct Case {
    std::array<std::uint8_t, 6> bcd;  // day month year hour minute second
    const char* iso;
  };
  // Bytes 10 to 15 are BCD day, month, two-digit year after 2000, hour, minute and second. A field
  // out of its range falls to its lowest value: month 13 to 1, day 0 to 1, hour 25 and minute 60
  // to 0. A nibble above 9 still counts at its place value, so 0x1A reads as 1 × 10 + 10 = 20.
  const Case cases[] = {
      {{0x31, 0x12, 0x09, 0x23, 0x59, 0x59}, "2009-12-31T23:59:59"},
      {{0x31, 0x13, 0x09, 0x23, 0x59, 0x59}, "2009-01-31T23:59:59"},  // month 13 -> 1
      {{0x07, 0x00, 0x12, 0x25, 0x05, 0x09}, "2012-01-07T00:05:09"},  // month 0 -> 1, hour 25 -> 0
      {{0x1A, 0x03, 0x12, 0x00, 0x00, 0x00}, "2012-03-20T00:00:00"},  // nibble above 9: 10 + 10
      {{0x00, 0x02, 0x99, 0x12, 0x60, 0x61}, "2099-02-01T12:00:00"},
  };
  for (const auto& c : cases) {
    FrameHeader h;
    for (int i = 0; i < 6; ++i) h.bytes()[10 + i] = c.bcd[i];
    EXPECT_EQ(h.ExtractDateTime().Iso(), c.iso);
  }
}

TEST(FrameHeader, DayTheMonthLacksRaisesInvalidDate) {
  // These are 31 April, 29 February 2013 and 30 February 2012, which are days the calendar lacks,
  // unlike the field ranges above, which are clamped.
  for (auto [day, month, year] :
       {std::array<std::uint8_t, 3>{0x31, 0x04, 0x12}, {0x29, 0x02, 0x13}, {0x30, 0x02, 0x12}}) {
    const FrameHeader h = WithBytes({{10, day}, {11, month}, {12, year}});
    EXPECT_THROW(h.ExtractDateTime(), InvalidDateError);
  }
  // 29 February of a leap year exists.
  EXPECT_EQ(WithBytes({{10, 0x29}, {11, 0x02}, {12, 0x12}}).ExtractDateTime().Iso(),
            "2012-02-29T00:00:00");
}

TEST(FrameHeader, GpsParsing) {
  struct Case {
    const char* lat;
    const char* lon;
    double want_lat, want_lon;
    bool valid;
  };
  // Both fields are text in degrees and minutes. For example, 5545.1234 gives 55 + 45.1234 / 60 =
  // 55.752057. The values are still returned when they are marked invalid. A zero latitude, a
  // blank, or a value above 90 north or 180 east makes the position invalid, while exactly 90 and
  // 180 pass.
  const Case cases[] = {
      {"5545.1234", "03736.0000", 55.752057, 37.6, true},
      {"0000.0000", "03736.0000", 0.0, 37.6, false},
      {"55 5.1234", "03736.0000", 55.085390, 37.6, false},  // blank counts as 0
      {"5545x1234", "03736y0000", 55.752057, 37.6, true},   // the points are not read
      // Digits that name no place: beyond 90 degrees north or 180 east.
      {"9999.9999", "03736.0000", 100.666665, 37.6, false},
      {"5545.1234", "99999.9999", 55.752057, 1000.666665, false},
      {"9000.0001", "03736.0000", 90.0000016667, 37.6, false},
      {"5545.1234", "18000.0001", 55.752057, 180.0000016667, false},
      {"9000.0000", "18000.0000", 90.0, 180.0, true},  // the pole and the date line
  };
  for (const auto& c : cases) {
    FrameHeader h;
    // The latitude is 9 characters from byte 22 and the longitude 10 characters from byte 31.
    std::memcpy(h.bytes().data() + 22, c.lat, 9);
    std::memcpy(h.bytes().data() + 31, c.lon, 10);
    const GpsPosition p = h.ParseGps();
    EXPECT_NEAR(p.latitude, c.want_lat, 5e-7) << c.lat;
    EXPECT_NEAR(p.longitude, c.want_lon, 5e-7) << c.lon;
    EXPECT_EQ(p.valid, c.valid) << c.lat;
  }
  FrameHeader erased;
  erased.bytes().fill(0xFF);
  EXPECT_FALSE(erased.ParseGps().valid);
}

TEST(FrameHeader, DistanceText) {
  // The text is whole kilometres, a point, and the remaining metres in tens. For example, 1234567
  // gives 1234 and 567 / 10 = 56, that is "1234.56 Km". A whole part of zero is left out, as in
  // ".11 Km", and below 110 metres the text is empty.
  const std::pair<std::uint32_t, const char*> cases[] = {
      {1234567, "1234.56 Km"}, {109, ""},
      {110, ".11 Km"},         {1000, "1.00 Km"},
      {123450, "123.45 Km"},   {1000000000, ".0 Km"},
      {1000000050, ".5 Km"},
  };
  for (auto [metres, text] : cases) EXPECT_EQ(DistanceText(metres), text) << metres;
}

TEST(FrameHeader, CauseTables) {
  EXPECT_EQ(CauseWord(5), "Duplet  ");
  EXPECT_EQ(CauseLetter(5), "D");
  EXPECT_EQ(CauseWord(0), "--------");
  EXPECT_EQ(CauseLetter(0), "--------");
  EXPECT_EQ(CauseWord(9), "");
  EXPECT_EQ(CauseLetter(7), "");
  // Every cause word from 0 to 6 is padded to 8 characters, while codes past the tables give empty
  // strings.
  for (int c = 0; c < 7; ++c) EXPECT_EQ(CauseWord(c).size(), 8u);
}

TEST(FrameHeader, ScatterIsTheInverseOfGather) {
  FrameHeader h;
  // i * 7 + 1 gives each position a distinct byte, so a swapped or misplaced byte cannot go
  // unseen.
  for (int i = 0; i < kFrameHeaderSize; ++i) h.bytes()[i] = static_cast<std::uint8_t>(i * 7 + 1);
  std::vector<std::uint8_t> unit(kPackedUnitSize, 0);
  h.Scatter(unit.data());
  FrameHeader back;
  back.Gather(unit.data());
  EXPECT_EQ(back.bytes(), h.bytes());
  EXPECT_EQ(unit[26 * kSectorSize + 1], static_cast<std::uint8_t>(53 * 7 + 1));
  // The header fills sectors 0 to 26 only; the sector after them keeps the zero the unit started
  // with.
  EXPECT_EQ(unit[27 * kSectorSize], 0);  // sector 27 is not part of the header
}

}  // namespace
}  // namespace wq
