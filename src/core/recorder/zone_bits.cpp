/*
 * Converts zone maps between one cell per byte and packed bits, eight cells to a byte, with cell 0
 * in the most significant bit; cell 10 is bit 0x20 of byte 1.
 */
#include "core/recorder/zone_bits.h"

#include <cstring>

#include "core/recorder/command_set.h"

namespace wq {

void PackZoneBits(const ZoneMap& map, std::uint8_t* bits) {
  std::memset(bits, 0, cmd::kZoneBitBytes);
  for (int c = 0; c < kZoneCells; ++c)
    if (map[c]) bits[c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
}

void UnpackZoneBits(const std::uint8_t* bits, ZoneMap& map) {
  for (int c = 0; c < kZoneCells; ++c) map[c] = (bits[c / 8] >> (7 - c % 8)) & 1;
}

void ZoneCellsFromBytes(const std::uint8_t* bytes, ZoneMap& map) {
  // Only bit 0 of each byte counts, so a byte of 0x02 gives an empty cell.
  for (int c = 0; c < kZoneCells; ++c) map[c] = bytes[c] & 1;
}

}  // namespace wq
