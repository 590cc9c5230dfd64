#pragma once
// The zone map on the wire: 0xA6 carries 24 bytes of bits, cell c in byte
// c div 8, bit 7 - (c mod 8) (most significant bit first; set = on); 0x5B
// answers one byte per cell, of which bit 0 counts.

#include <cstdint>

#include "core/recorder/settings_block.h"

namespace wq {

/// Packs `map` (any nonzero cell is on) into 24 bytes at `bits`.
void PackZoneBits(const ZoneMap& map, std::uint8_t* bits);
/// The inverse of PackZoneBits: cells 0 or 1.
void UnpackZoneBits(const std::uint8_t* bits, ZoneMap& map);
/// Cells from a reply of one byte per cell: bit 0 of each.
void ZoneCellsFromBytes(const std::uint8_t* bytes, ZoneMap& map);

}  // namespace wq
