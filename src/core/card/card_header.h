#pragma once
// The Units "Init SD-card" writes at the start of a card: empty Units whose
// frame header carries only the layout flags and a valid CRC, so that the
// recorder takes the card as prepared for that layout.

#include <cstdint>
#include <vector>

#include "core/recording/frame_header.h"

namespace wq {

/// How many initialisation Units are written, one after the other from the
/// card's first byte.
inline constexpr int kInitialisationUnits = 17;

/// The initialisation header: `Flags` 0x90 (packed) or 0xB0 (unpacked: the
/// `Unpacked` bit set too), bytes 1-7 0xFF, `HeaderCrc` over bytes 0-7, every
/// other byte 0xFF. It checks valid and holds no date or position.
FrameHeader InitialisationHeader(bool unpacked);

/// One initialisation Unit of the layout: 0xFF everywhere except the sector
/// words of sectors 0-10, which carry the first 22 bytes of the header.
std::vector<std::uint8_t> InitialisationUnit(bool unpacked);

}  // namespace wq
