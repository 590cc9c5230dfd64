#pragma once
// Geometry of a Recording: 512-byte sectors cut into fixed Units; a frame
// record of 2 (monochrome) or 3 (colour) Units starts on a Unit boundary.

#include <cstddef>
#include <cstdint>

namespace wq {

inline constexpr int kSectorSize = 512;
inline constexpr int kSectorPayload = 510;
inline constexpr int kPackedUnitSize = 16384;    // 32 sectors
inline constexpr int kUnpackedUnitSize = 43520;  // 85 sectors
inline constexpr int kMaxUnitSize = kUnpackedUnitSize;
/// Room for the largest frame record: 3 unpacked Units.
inline constexpr int kUnitBufferSize = 3 * kUnpackedUnitSize;

/// The Unit size of a layout: 43520 bytes when unpacked, else 16384.
constexpr int UnitSize(bool unpacked) { return unpacked ? kUnpackedUnitSize : kPackedUnitSize; }

/// Byte offset of a Unit index, always in 64 bits (an unpacked card passes 4 GiB
/// at Unit 98689).
constexpr std::int64_t UnitOffset(std::int32_t unit, bool unpacked) {
  return unpacked ? static_cast<std::int64_t>(unit) * kUnpackedUnitSize
                  : static_cast<std::int64_t>(unit) << 14;
}

/// Number of whole Units in a source of `size` bytes (the remainder is dropped).
constexpr std::int64_t UnitsIn(std::int64_t size, bool unpacked) {
  return size <= 0 ? 0 : size / UnitSize(unpacked);
}

/// Length of a frame record in Units.
constexpr int RecordUnits(bool colour) { return colour ? 3 : 2; }

/// Length of a frame record in bytes in the given layout.
constexpr int RecordBytes(bool colour, bool unpacked) {
  return RecordUnits(colour) * UnitSize(unpacked);
}

}  // namespace wq
