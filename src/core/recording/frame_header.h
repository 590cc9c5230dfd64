#pragma once
// The 54-byte frame header: byte 2k and 2k+1 are the sector word (first two
// bytes) of sector k of a frame record, k = 0..26. Numbers are little-endian.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/recording/date_time.h"

namespace wq {

inline constexpr int kFrameHeaderSize = 54;
inline constexpr int kHeaderSectors = 27;

namespace flag {
inline constexpr std::uint8_t kChannelIndex = 0x03;
inline constexpr std::uint8_t kMultiChannel = 0x04;
inline constexpr std::uint8_t kInvalid = 0x08;
inline constexpr std::uint8_t kUnpacked = 0x20;
inline constexpr std::uint8_t kColour = 0x40;
}  // namespace flag

/// Latitude and longitude in decimal degrees north and east.
struct GpsPosition {
  double latitude = 0;
  double longitude = 0;
  bool valid = false;
};

class FrameHeader {
 public:
  using Bytes = std::array<std::uint8_t, kFrameHeaderSize>;

  FrameHeader() { m_bytes.fill(0); }
  explicit FrameHeader(const Bytes& bytes) : m_bytes(bytes) {}

  /// Copies the sector words of the first 27 sectors of `record` (sector k at
  /// offset 512 k) into the header. Reads nothing else of the Unit.
  void Gather(const std::uint8_t* record);
  /// The inverse of Gather: writes the header into the sector words of `record`.
  void Scatter(std::uint8_t* record) const;

  /// CRC of bytes 0-7 equals HeaderCrc.
  bool CrcMatches() const;
  /// CRC matches and the Invalid flag is clear.
  bool IsValid() const;
  /// Stores the CRC of bytes 0-7 into HeaderCrc (for writers of Recordings).
  void SealCrc();

  const Bytes& bytes() const { return m_bytes; }
  Bytes& bytes() { return m_bytes; }

  std::uint8_t Flags() const { return m_bytes[0]; }
  int ChannelIndex() const { return m_bytes[0] & flag::kChannelIndex; }
  bool MultiChannel() const { return m_bytes[0] & flag::kMultiChannel; }
  bool Invalid() const { return m_bytes[0] & flag::kInvalid; }
  bool Unpacked() const { return m_bytes[0] & flag::kUnpacked; }
  bool Colour() const { return m_bytes[0] & flag::kColour; }
  /// 2 Units for monochrome, 3 for colour.
  int RecordUnits() const { return Colour() ? 3 : 2; }

  bool SpeedPresent() const { return m_bytes[1] != 0; }
  std::uint16_t TitleKey() const { return U16(2); }
  std::uint32_t FrameCounter() const { return U32(4); }
  std::uint16_t HeaderCrc() const { return U16(8); }
  /// Raw BCD bytes 10-15: day, month, year-2000, hour, minute, second.
  std::uint8_t BcdDay() const { return m_bytes[10]; }
  std::uint8_t BcdMonth() const { return m_bytes[11]; }
  std::uint8_t BcdYear() const { return m_bytes[12]; }
  std::uint8_t BcdHour() const { return m_bytes[13]; }
  std::uint8_t BcdMinute() const { return m_bytes[14]; }
  std::uint8_t BcdSecond() const { return m_bytes[15]; }
  std::uint8_t Fps() const { return m_bytes[16]; }
  std::uint8_t Cause() const { return m_bytes[17]; }
  std::uint8_t Speed() const { return m_bytes[18]; }

  // GPS view of bytes 20-40.
  std::uint8_t Indicators() const { return m_bytes[20]; }
  bool LeftIndicator() const { return m_bytes[20] & 1; }
  bool RightIndicator() const { return m_bytes[20] & 2; }
  /// The 9 raw latitude characters DDMM.MMMM (bytes 22-30).
  std::string_view LatitudeChars() const { return Chars(22, 9); }
  /// The 10 raw longitude characters DDDMM.MMMM (bytes 31-40).
  std::string_view LongitudeChars() const { return Chars(31, 10); }

  // Counter view of bytes 20-29.
  std::uint16_t Counter1() const { return U16(20); }
  std::uint16_t Counter2() const { return U16(22); }
  std::uint16_t Counter3() const { return U16(24); }
  std::uint16_t Counter4() const { return U16(26); }
  std::uint16_t PowerOnCounter() const { return U16(28); }
  /// Counter1..Counter4 and PowerOnCounter, in that order.
  std::array<std::uint16_t, 5> Counters() const;

  std::uint8_t AzimuthHalf() const { return m_bytes[47]; }
  /// Course over ground in degrees (AzimuthHalf x 2).
  int AzimuthDegrees() const { return m_bytes[47] * 2; }
  std::uint32_t Distance() const { return U32(48); }

  /// Date and time with each field outside its range replaced by its minimum;
  /// the day is not compared with the month's length.
  DateTime RawDateTime() const;
  /// RawDateTime, refused with InvalidDateError for a day its month lacks.
  DateTime ExtractDateTime() const;
  /// Parses the GPS view; any non-digit counts as 0 and makes it invalid, as
  /// does a zero coordinate or one beyond 90 degrees of latitude or 180 of
  /// longitude. Every test of a valid position (titles, clip list, track)
  /// goes through here.
  GpsPosition ParseGps() const;

  // Writers of Recordings (the sample generator, the card tools).
  void SetFlags(std::uint8_t value) { m_bytes[0] = value; }
  void SetSpeedPresent(bool present) { m_bytes[1] = present ? 1 : 0; }
  void SetTitleKey(std::uint16_t value) { PutU16(2, value); }
  void SetFrameCounter(std::uint32_t value) { PutU32(4, value); }
  void SetHeaderCrc(std::uint16_t value) { PutU16(8, value); }
  /// Writes the date and time as BCD (year 2000..2099).
  void SetDateTime(const DateTime& time);
  void SetFps(std::uint8_t value) { m_bytes[16] = value; }
  void SetCause(std::uint8_t value) { m_bytes[17] = value; }
  void SetSpeed(std::uint8_t value) { m_bytes[18] = value; }
  void SetIndicators(std::uint8_t value) { m_bytes[20] = value; }
  /// Writes latitude and longitude as DDMM.MMMM / DDDMM.MMMM characters.
  void SetGps(double latitude, double longitude);
  /// Writes the GPS characters as given (e.g. blanks when there is no fix).
  void SetGpsChars(std::string_view latitude9, std::string_view longitude10);
  void SetCounters(const std::array<std::uint16_t, 5>& counters);
  void SetAzimuthHalf(std::uint8_t value) { m_bytes[47] = value; }
  void SetDistance(std::uint32_t metres) { PutU32(48, metres); }

 private:
  std::uint16_t U16(int at) const {
    return static_cast<std::uint16_t>(m_bytes[at] | (m_bytes[at + 1] << 8));
  }
  std::uint32_t U32(int at) const {
    return static_cast<std::uint32_t>(m_bytes[at]) |
           (static_cast<std::uint32_t>(m_bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(m_bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(m_bytes[at + 3]) << 24);
  }
  void PutU16(int at, std::uint16_t v) {
    m_bytes[at] = static_cast<std::uint8_t>(v);
    m_bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  void PutU32(int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  std::string_view Chars(int at, int n) const {
    return {reinterpret_cast<const char*>(m_bytes.data() + at), static_cast<std::size_t>(n)};
  }

  Bytes m_bytes;
};

/// Gathers the header of `record` into `header` and tells whether it is valid.
/// The header is overwritten whether or not it proves valid.
bool CheckFrameHeader(const std::uint8_t* record, FrameHeader& header);

/// The status-line word of a cause code ("Operator", "Motion  ", ...), 8
/// characters; empty for an unknown code.
std::string_view CauseWord(int cause);
/// The title letter of a cause code ("O", "M", ...); code 0 gives "--------";
/// empty for an unknown code.
std::string_view CauseLetter(int cause);

/// The odometer text of a title: Distance/10 with a point before the last two
/// digits and " Km" ("123.45 Km", ".15 Km"); empty below 110 m.
std::string DistanceText(std::uint32_t distance_metres);

}  // namespace wq
