#pragma once
// The recorder's Settings block: an 885-byte record (base settings, the gap of
// a 2-channel layout, the product's extra area and the four WQ-GSM text lines)
// plus the alarm-output block, the working zone map and the zone stores of
// channels 1 and 2. Offsets of the base settings shift by the layout offset L
// (0 or 14) from the ДУПЛЕТ byte on; the per-channel rows are laid out per
// layout.

#include <array>
#include <cstdint>

#include "core/recorder/recorder_description.h"

namespace wq {

inline constexpr int kSettingsBlockSize = 885;
inline constexpr int kBaseSettings2Channel =
    62;                                      ///< base bytes of the 2-channel layout; + L in general
inline constexpr int kBaseSettingsMax = 76;  ///< bytes 0..75: base settings and the 2-channel gap
inline constexpr int kExtraAreaOffset = 76;
inline constexpr int kAutoExtraSize = 49;  ///< WQ-Auto extra area, 76..124
inline constexpr int kGsmExtraSize = 621;  ///< WQ-GSM extra area, 76..696
inline constexpr int kAutoTimeZoneOffset = 124;
inline constexpr int kServerLineOffset = 697;
inline constexpr int kServerLineSize = 46;
inline constexpr int kAccessPointLineOffset = 743;
inline constexpr int kAccessPointLineSize = 64;
inline constexpr int kDnsLineOffset = 807;
inline constexpr int kDnsLineSize = 18;
inline constexpr int kSenderLineOffset = 825;
inline constexpr int kSenderLineSize = 60;
inline constexpr int kAlarmOutputSize = 16;

/// The motion-detector grid: 16 columns by 12 rows, cell = row * 16 + column.
inline constexpr int kZoneColumns = 16;
inline constexpr int kZoneRows = 12;
inline constexpr int kZoneCells = kZoneColumns * kZoneRows;
using ZoneMap = std::array<std::uint8_t, kZoneCells>;

/// The flags byte (48 + L): the operator field sits in bits 3-4 of the
/// 2-channel layout and bits 5-6 of the 4-channel one.
inline constexpr int kFlagsOffset = 48;
enum class Operator : std::uint8_t { Mts = 0, BeeLine = 1, Megafon = 2, User = 3 };

struct SettingsBlock {
  std::array<std::uint8_t, kSettingsBlockSize> bytes{};
  std::array<std::uint8_t, kAlarmOutputSize> alarm_output{};
  ZoneMap working_zones{};
  /// Zone stores of channels 1 and 2 (index 0 and 1): used offline and saved
  /// in *.wqs files.
  std::array<ZoneMap, 2> zone_stores{};

  /// Base settings length of a layout: 62 + L.
  static constexpr int BaseLength(int layout_offset) {
    return kBaseSettings2Channel + layout_offset;
  }

  Operator OperatorField(int layout_offset) const;
  void SetOperatorField(int layout_offset, Operator op);

  /// The 24-bit timer period: bits 0..15 at 43 + L, bits 16..23 at 59 + L.
  std::uint32_t TimerPeriod(int layout_offset) const;
  void SetTimerPeriod(int layout_offset, std::uint32_t seconds);
};

/// Replaces the base settings with the factory table of the product and layout
/// (WQ-Auto: 62 bytes whatever the layout; WQ-GSM: 62 + L bytes) and sets every
/// cell of the working zone map and both zone stores to 1.
void ApplyFactoryTable(SettingsBlock& block, Product product, int layout_offset);

/// Number of base bytes the factory table of a product and layout covers.
int FactoryTableLength(Product product, int layout_offset);

}  // namespace wq
