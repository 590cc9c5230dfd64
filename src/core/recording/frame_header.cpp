/*
 * Reads and writes the fields of a 54-byte frame header kept in `m_bytes`, whose bytes come from
 * the first two bytes of each of the first 27 sectors of a record. Gather fills the header from a
 * record and Scatter writes it back. CheckFrameHeader gathers and then tests the CRC and the
 * Invalid flag. Date, GPS and counter accessors decode and encode fixed byte positions: BCD for
 * the date, ASCII digits for the GPS text, little-endian words for the counters. The free
 * functions turn cause codes and distances into title text.
 */
#include "core/recording/frame_header.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/recording/crc16.h"
#include "core/recording/layout.h"

namespace wq {

// Sector k contributes header bytes 2k and 2k+1, so 27 sectors fill all 54 bytes.
void FrameHeader::Gather(const std::uint8_t* record) {
  for (int k = 0; k < kHeaderSectors; ++k) {
    m_bytes[2 * k] = record[k * kSectorSize];
    m_bytes[2 * k + 1] = record[k * kSectorSize + 1];
  }
}

void FrameHeader::Scatter(std::uint8_t* record) const {
  for (int k = 0; k < kHeaderSectors; ++k) {
    record[k * kSectorSize] = m_bytes[2 * k];
    record[k * kSectorSize + 1] = m_bytes[2 * k + 1];
  }
}

// The CRC covers bytes 0-7 only, so the stored CRC in bytes 8-9 and every field after them are
// outside it.
bool FrameHeader::CrcMatches() const { return Crc16CcittFalse(m_bytes.data(), 8) == HeaderCrc(); }

bool FrameHeader::IsValid() const { return CrcMatches() && !Invalid(); }

void FrameHeader::SealCrc() { SetHeaderCrc(Crc16CcittFalse(m_bytes.data(), 8)); }

bool CheckFrameHeader(const std::uint8_t* record, FrameHeader& header) {
  header.Gather(record);
  return header.IsValid();
}

std::array<std::uint16_t, 5> FrameHeader::Counters() const {
  return {Counter1(), Counter2(), Counter3(), Counter4(), PowerOnCounter()};
}

namespace {

// BCD without checking the nibbles; a value outside [lo, hi] becomes lo.
int BcdField(std::uint8_t byte, int lo, int hi) {
  // Nibbles above 9 are not rejected: 0x1A gives 1 x 10 + 10 = 20, which then passes the range
  // test.
  const int value = (byte & 0x0F) + 10 * (byte >> 4);
  return value < lo || value > hi ? lo : value;
}

std::uint8_t ToBcd(int value) {
  // Expects 0..99: 47 gives 0x47.
  return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10));
}

// Digits of the GPS view: a non-digit counts as 0 and clears `valid`.
int Digits(const FrameHeader::Bytes& b, int at, int count, bool& valid) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t c = b[at + i];
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else {
      valid = false;
    }
    // A bad character still shifts the value, so "1x" gives 10, not 1.
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

DateTime FrameHeader::RawDateTime() const {
  DateTime t;
  t.day = BcdField(m_bytes[10], 1, 31);
  t.month = BcdField(m_bytes[11], 1, 12);
  t.year = 2000 + BcdField(m_bytes[12], 0, 99);
  t.hour = BcdField(m_bytes[13], 0, 23);
  t.minute = BcdField(m_bytes[14], 0, 59);
  t.second = BcdField(m_bytes[15], 0, 59);
  return t;
}

DateTime FrameHeader::ExtractDateTime() const {
  const DateTime t = RawDateTime();
  if (!DateTime::IsValidDate(t.year, t.month, t.day))
    throw InvalidDateError(t.year, t.month, t.day);
  return t;
}

void FrameHeader::SetDateTime(const DateTime& t) {
  m_bytes[10] = ToBcd(t.day);
  m_bytes[11] = ToBcd(t.month);
  // The modulo keeps the year to two BCD digits, so 2123 is stored as 23.
  m_bytes[12] = ToBcd((t.year - 2000) % 100);
  m_bytes[13] = ToBcd(t.hour);
  m_bytes[14] = ToBcd(t.minute);
  m_bytes[15] = ToBcd(t.second);
}

GpsPosition FrameHeader::ParseGps() const {
  bool valid = true;
  // The point characters (bytes 26 and 36) are not read.
  const long double lat = Digits(m_bytes, 22, 2, valid) + Digits(m_bytes, 24, 2, valid) / 60.0L +
                          Digits(m_bytes, 27, 4, valid) / 600000.0L;
  const long double lon = Digits(m_bytes, 31, 3, valid) + Digits(m_bytes, 34, 2, valid) / 60.0L +
                          Digits(m_bytes, 37, 4, valid) / 600000.0L;
  GpsPosition p;
  p.latitude = static_cast<double>(lat);
  p.longitude = static_cast<double>(lon);
  // The digits alone allow 99 degrees 99 minutes of latitude and 999 degrees
  // of longitude; no place on earth lies beyond 90 and 180.
  p.valid = valid && lat > 0 && lon > 0 && lat <= 90 && lon <= 180;
  return p;
}

void FrameHeader::SetGps(double latitude, double longitude) {
  auto encode = [](double degrees, int degree_digits) {
    // DDMM.MMMM with minutes in ten-thousandths; out-of-range degrees are
    // clamped so the text keeps its fixed width.
    long long ten_thousandths = std::llround(std::clamp(degrees, 0.0, 179.99) * 600000.0);
    const int whole = static_cast<int>(ten_thousandths / 600000);
    ten_thousandths -= static_cast<long long>(whole) * 600000;
    const int minutes = static_cast<int>(ten_thousandths / 10000);
    const int fraction = static_cast<int>(ten_thousandths % 10000);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%02d.%04d", degree_digits, whole % 1000, minutes,
                  fraction);
    return std::string(text);
  };
  SetGpsChars(encode(latitude, 2), encode(longitude, 3));
}

void FrameHeader::SetGpsChars(std::string_view latitude9, std::string_view longitude10) {
  // Short text is padded with spaces and longer text is cut to 9 (10) characters.
  for (int i = 0; i < 9; ++i)
    m_bytes[22 + i] = i < static_cast<int>(latitude9.size()) ? latitude9[i] : ' ';
  for (int i = 0; i < 10; ++i)
    m_bytes[31 + i] = i < static_cast<int>(longitude10.size()) ? longitude10[i] : ' ';
}

void FrameHeader::SetCounters(const std::array<std::uint16_t, 5>& counters) {
  // The counters share bytes 20-29 with the indicators and latitude characters, so this overwrites
  // them.
  for (int i = 0; i < 5; ++i) PutU16(20 + 2 * i, counters[i]);
}

std::string_view CauseWord(int cause) {
  static constexpr std::string_view kWords[] = {"--------", "Operator", "Motion  ", "Alarm   ",
                                                "Video   ", "Duplet  ", "Timer   "};
  return cause >= 0 && cause < 7 ? kWords[cause] : std::string_view{};
}

std::string_view CauseLetter(int cause) {
  static constexpr std::string_view kLetters[] = {"--------", "O", "M", "A", "V", "D", "T"};
  return cause >= 0 && cause < 7 ? kLetters[cause] : std::string_view{};
}

std::string DistanceText(std::uint32_t distance_metres) {
  // Values of 11 or more metres-per-ten remain, so under 110 m no text is given. For 12345 m, v is
  // 1234 and the text is "12.34 Km".
  std::uint32_t v = distance_metres / 10;
  if (v < 11) return {};
  while (v >= 100000000u) v -= 100000000u;
  const std::string digits = std::to_string(v);
  // A value brought below 100000000 can be a single digit; the point then
  // leads ("5" gives ".5").
  const std::size_t split = digits.size() >= 2 ? digits.size() - 2 : 0;
  return digits.substr(0, split) + "." + digits.substr(split) + " Km";
}

}  // namespace wq
