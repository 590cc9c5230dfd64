/*
 * Resets a SettingsBlock to factory values and reads and writes its packed fields. Each factory
 * table lists only non-zero bytes over the base settings. CopyTable zeroes the covered length
 * first, so every unlisted byte ends up 0. The operator bits and the 24-bit timer period sit at
 * offsets shifted by the layout offset L, and the operator bits also change position with the
 * layout.
 */
#include "core/recorder/settings_block.h"

#include <algorithm>

namespace wq {
namespace {

// One non-zero factory byte and its offset within the base settings.
struct FactoryByte {
  std::uint8_t offset;
  std::uint8_t value;
};

// Only the non-zero bytes; every other byte of the table is 0.
constexpr FactoryByte kAutoTable[] = {{0, 49},   {1, 49}, {2, 49}, {3, 49}, {4, 60},   {5, 60},
                                      {6, 12},   {7, 12}, {8, 17}, {9, 17}, {10, 255}, {11, 12},
                                      {12, 159}, {15, 9}, {16, 9}, {30, 3}, {47, 1},   {48, 127}};

constexpr FactoryByte kGsm2Table[] = {{0, 49},   {1, 49},   {2, 49},   {3, 49}, {4, 3},
                                      {5, 3},    {6, 3},    {7, 3},    {8, 17}, {9, 17},
                                      {10, 255}, {11, 12},  {12, 159}, {15, 8}, {16, 8},
                                      {47, 1},   {48, 102}, {49, 96},  {50, 93}};

constexpr FactoryByte kGsm4Table[] = {
    {0, 49},  {1, 49},  {2, 49},  {3, 49},  {4, 49},   {5, 49},  {6, 49},   {7, 49},
    {8, 3},   {9, 3},   {10, 3},  {11, 3},  {12, 3},   {13, 3},  {14, 3},   {15, 3},
    {16, 17}, {17, 17}, {18, 17}, {19, 17}, {20, 255}, {21, 12}, {22, 159}, {25, 8},
    {26, 8},  {27, 8},  {28, 8},  {61, 1},  {62, 30},  {63, 96}, {64, 93}};

template <std::size_t N>
void CopyTable(SettingsBlock& block, const FactoryByte (&table)[N], int length) {
  // Bytes past `length` (the extra area and the text lines) are left untouched.
  std::fill_n(block.bytes.begin(), length, 0);
  for (const auto& b : table) block.bytes[b.offset] = b.value;
}

// The operator field starts at bit 3 in the 2-channel layout and at bit 5 in the 4-channel one.
int OperatorShift(int layout_offset) { return layout_offset == kLayout4Channel ? 5 : 3; }

}  // namespace

Operator SettingsBlock::OperatorField(int layout_offset) const {
  return static_cast<Operator>(
      (bytes[kFlagsOffset + layout_offset] >> OperatorShift(layout_offset)) & 3);
}

void SettingsBlock::SetOperatorField(int layout_offset, Operator op) {
  const int shift = OperatorShift(layout_offset);
  auto& flags = bytes[kFlagsOffset + layout_offset];
  // Clears the two field bits, then ORs in the operator: with L 0, flags 0xFF and Megafon, (0xFF &
  // ~0x18) | 0x10 = 0xF7.
  flags = static_cast<std::uint8_t>((flags & ~(3 << shift)) | (static_cast<int>(op) << shift));
}

std::uint32_t SettingsBlock::TimerPeriod(int layout_offset) const {
  const int low = 43 + layout_offset, high = 59 + layout_offset;
  // With L 0, bytes 43 = 0x10, 44 = 0x0E and 59 = 0x01 give 0x010E10, which is 69136 seconds.
  return bytes[low] | (bytes[low + 1] << 8) | (static_cast<std::uint32_t>(bytes[high]) << 16);
}

void SettingsBlock::SetTimerPeriod(int layout_offset, std::uint32_t seconds) {
  const int low = 43 + layout_offset, high = 59 + layout_offset;
  bytes[low] = static_cast<std::uint8_t>(seconds);
  bytes[low + 1] = static_cast<std::uint8_t>(seconds >> 8);
  // Bits above 23 of `seconds` are dropped.
  bytes[high] = static_cast<std::uint8_t>(seconds >> 16);
}

int FactoryTableLength(Product product, int layout_offset) {
  // WQ-Auto always covers 62 bytes; WQ-GSM covers 62 + L, so 76 in the 4-channel layout.
  return product == Product::WqAuto ? kBaseSettings2Channel
                                    : SettingsBlock::BaseLength(layout_offset);
}

void ApplyFactoryTable(SettingsBlock& block, Product product, int layout_offset) {
  const int length = FactoryTableLength(product, layout_offset);
  if (product == Product::WqAuto)
    CopyTable(block, kAutoTable, length);
  else if (layout_offset == kLayout4Channel)
    CopyTable(block, kGsm4Table, length);
  else
    CopyTable(block, kGsm2Table, length);
  // The zone maps are outside `bytes`, so they are set here: every cell is 1, meaning all zones
  // on.
  block.working_zones.fill(1);
  for (auto& store : block.zone_stores) store.fill(1);
}

}  // namespace wq
