// The Settings block's tables and packed fields: factory tables, the operator
// field of each layout, the 24-bit timer period, the zone bits of 0xA6.
#include <gtest/gtest.h>

#include <vector>

#include "core/recorder/settings_block.h"
#include "core/recorder/zone_bits.h"

namespace wq::test {
namespace {

// Prefilling with 0xEE shows how far a table writes. Every byte below the table's length must have
// changed, the listed offsets take their listed values, and the byte at the length keeps 0xEE. The
// layout-14 GSM table is 76 bytes, longer than the 62 of the others.
TEST(FactoryTable, EachTableSetsItsBytesAndZeroesTheRestOfWhatItCovers) {
  struct Case {
    Product product;
    int layout;
    int length;
    std::vector<std::pair<int, int>> nonzero;
  };
  const Case cases[] = {
      {Product::WqAuto,
       0,
       62,
       {{0, 49},
        {3, 49},
        {4, 60},
        {5, 60},
        {6, 12},
        {7, 12},
        {8, 17},
        {9, 17},
        {10, 255},
        {11, 12},
        {12, 159},
        {15, 9},
        {16, 9},
        {30, 3},
        {47, 1},
        {48, 127}}},
      {Product::WqAuto, 14, 62, {{0, 49}, {30, 3}, {48, 127}}},
      {Product::WqGsm,
       0,
       62,
       {{0, 49},
        {4, 3},
        {7, 3},
        {8, 17},
        {10, 255},
        {11, 12},
        {12, 159},
        {15, 8},
        {16, 8},
        {47, 1},
        {48, 102},
        {49, 96},
        {50, 93}}},
      {Product::WqGsm,
       14,
       76,
       {{0, 49},
        {7, 49},
        {8, 3},
        {15, 3},
        {16, 17},
        {19, 17},
        {20, 255},
        {21, 12},
        {22, 159},
        {25, 8},
        {28, 8},
        {61, 1},
        {62, 30},
        {63, 96},
        {64, 93}}},
  };
  for (const auto& c : cases) {
    // Product times 100 plus layout keeps each case distinct in the trace while layouts stay below
    // 100.
    SCOPED_TRACE(static_cast<int>(c.product) * 100 + c.layout);
    SettingsBlock block;
    block.bytes.fill(0xEE);
    ApplyFactoryTable(block, c.product, c.layout);
    EXPECT_EQ(FactoryTableLength(c.product, c.layout), c.length);
    for (const auto& [offset, value] : c.nonzero) EXPECT_EQ(block.bytes[offset], value) << offset;
    for (int i = 0; i < c.length; ++i)
      EXPECT_NE(block.bytes[i], 0xEE) << "byte " << i << " not covered";
    EXPECT_EQ(block.bytes[c.length], 0xEE);  // beyond the table: untouched
    // Applying a table also turns on every cell of the working zone map and of both stored zone
    // maps.
    for (const auto& map : {block.working_zones, block.zone_stores[0], block.zone_stores[1]})
      for (auto cell : map) ASSERT_EQ(cell, 1);
  }
}

// The full listing catches stray nonzero bytes that the sparse lists above do not check.
TEST(FactoryTable, TheGsmTwoChannelTableHasExactlyItsListedBytes) {
  SettingsBlock block;
  ApplyFactoryTable(block, Product::WqGsm, 0);
  const int expected[62] = {49,  49, 49, 49, 3, 3, 3, 3, 17, 17, 255, 12, 159, 0, 0, 8,
                            8,   0,  0,  0,  0, 0, 0, 0, 0,  0,  0,   0,  0,   0, 0, 0,
                            0,   0,  0,  0,  0, 0, 0, 0, 0,  0,  0,   0,  0,   0, 0, 1,
                            102, 96, 93, 0,  0, 0, 0, 0, 0,  0,  0,   0,  0,   0};
  for (int i = 0; i < 62; ++i) EXPECT_EQ(block.bytes[i], expected[i]) << i;
}

// Layout 0 keeps the operator in bits 3 and 4 of byte 48, layout 14 in bits 5 and 6 of byte 62,
// and other bits stay untouched. 0b1000'0001 with User becomes 0b1001'1001, so User is 3. Bits 5
// and 6 of 0b1001'1110 read 0, which is Mts, and setting Megafon writes 2 there.
TEST(SettingsBlock, OperatorFieldSitsInBits3And4OrBits5And6) {
  SettingsBlock block;
  block.bytes[48] = 0b1000'0001;
  block.SetOperatorField(0, Operator::User);
  EXPECT_EQ(block.bytes[48], 0b1001'1001);
  EXPECT_EQ(block.OperatorField(0), Operator::User);
  block.bytes[62] = 0b1001'1110;
  EXPECT_EQ(block.OperatorField(14), Operator::Mts);
  block.SetOperatorField(14, Operator::Megafon);
  EXPECT_EQ(block.bytes[62], 0b1101'1110);
  EXPECT_EQ(block.OperatorField(14), Operator::Megafon);
}

// The 24-bit period splits into a little-endian low word at 43+layout and 44+layout and its high
// byte at 59+layout. For 86400 = 0x015180 these are the bytes 0x80, 0x51 and 0x01.
TEST(SettingsBlock, TimerPeriodIsLowWordAt43PlusLAndHighByteAt59PlusL) {
  for (int layout : {0, 14}) {
    SettingsBlock block;
    block.SetTimerPeriod(layout, 86400);  // 0x015180
    EXPECT_EQ(block.bytes[43 + layout], 0x80);
    EXPECT_EQ(block.bytes[44 + layout], 0x51);
    EXPECT_EQ(block.bytes[59 + layout], 0x01);
    EXPECT_EQ(block.TimerPeriod(layout), 86400u);
  }
}

// Cell i lands in byte i/8 at bit 7 minus i%8, so 192 cells fill 24 bytes. Cell 9 is byte 1, bit
// 6, giving 0x40.
TEST(ZoneBits, CellsGoMostSignificantBitFirst) {
  ZoneMap map{};
  map[0] = 1;    // byte 0, bit 7
  map[7] = 1;    // byte 0, bit 0
  map[9] = 5;    // any nonzero cell is on: byte 1, bit 6
  map[191] = 1;  // byte 23, bit 0
  std::uint8_t bits[24];
  PackZoneBits(map, bits);
  std::uint8_t expected[24] = {};
  expected[0] = 0x81;
  expected[1] = 0x40;
  expected[23] = 0x01;
  EXPECT_EQ(std::vector<std::uint8_t>(bits, bits + 24),
            std::vector<std::uint8_t>(expected, expected + 24));

  ZoneMap back{};
  UnpackZoneBits(bits, back);
  // Unpacking yields 1 for each set bit, so the 5 comes back as 1.
  map[9] = 1;
  EXPECT_EQ(back, map);
}

// A read reply carries one byte per cell and only bit 0 counts: 0xFF and 0x03 give 1, while 0xFE
// and 0 give 0. The prefilled 7s show that each cell is overwritten.
TEST(ZoneBits, AReadReplyCountsBitZeroOfEachByte) {
  std::uint8_t reply[192] = {};
  reply[0] = 0xFF;
  reply[1] = 0xFE;
  reply[2] = 0x03;
  ZoneMap map;
  map.fill(7);
  ZoneCellsFromBytes(reply, map);
  EXPECT_EQ(map[0], 1);
  EXPECT_EQ(map[1], 0);
  EXPECT_EQ(map[2], 1);
  EXPECT_EQ(map[3], 0);
}

}  // namespace
}  // namespace wq::test
