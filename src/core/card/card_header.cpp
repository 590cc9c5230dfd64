#include "core/card/card_header.h"

#include "core/recording/layout.h"

namespace wq {

namespace {

// Bit 7 and bit 4 are what the recorder looks for in a prepared card.
constexpr std::uint8_t kInitialisationFlags = 0x90;
// Only the first 22 header bytes (11 sector words) are written; the sector
// words after them stay 0xFFFF like the rest of the Unit.
constexpr int kHeaderWords = 11;

}  // namespace

FrameHeader InitialisationHeader(bool unpacked) {
  FrameHeader header;
  header.bytes().fill(0xFF);
  header.SetFlags(
      static_cast<std::uint8_t>(kInitialisationFlags | (unpacked ? flag::kUnpacked : 0)));
  header.SealCrc();
  return header;
}

std::vector<std::uint8_t> InitialisationUnit(bool unpacked) {
  std::vector<std::uint8_t> unit(static_cast<std::size_t>(UnitSize(unpacked)), 0xFF);
  const FrameHeader header = InitialisationHeader(unpacked);
  for (int k = 0; k < kHeaderWords; ++k) {
    unit[static_cast<std::size_t>(k) * kSectorSize] = header.bytes()[2 * k];
    unit[static_cast<std::size_t>(k) * kSectorSize + 1] = header.bytes()[2 * k + 1];
  }
  return unit;
}

}  // namespace wq
