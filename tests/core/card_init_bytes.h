#pragma once
// What the card tools' initialisation writes at a card's start, built from
// the stated bytes (not by the code under test): 17 Units of the layout, 0xFF
// but for the header's layout flags and its CRC sector word.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/recording/layout.h"

namespace wq::test {

inline std::vector<std::uint8_t> InitialisedStart(bool unpacked) {
  const std::size_t unit = static_cast<std::size_t>(UnitSize(unpacked));
  std::vector<std::uint8_t> bytes(17 * unit, 0xFF);
  for (std::size_t k = 0; k < 17; ++k) {
    bytes[k * unit] = unpacked ? 0xB0 : 0x90;
    bytes[k * unit + 4 * 512] = unpacked ? 0xCD : 0xA5;
    bytes[k * unit + 4 * 512 + 1] = unpacked ? 0xB8 : 0xC3;
  }
  return bytes;
}

}  // namespace wq::test
