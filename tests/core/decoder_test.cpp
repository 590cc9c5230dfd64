// Frame decoder: the conversion tables against their formulas, hand-built
// packed blocks and unpacked samples at known positions, the converter for
// every luma/Cb/Cr value, the rows an unpacked decoding leaves alone, and
// every SIMD level there is against the scalar reference, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/platform/simd.h"
#include "core/recording/decoder.h"
#include "core/recording/decoder_kernels.h"
#include "core/recording/decoder_tables.h"
#include "core/recording/layout.h"
#include "each_simd_level.h"

namespace wq {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Block = std::array<std::uint8_t, 6>;

// ---------------------------------------------------------------------------
// Formulas, written from the definitions (independently of the decoder).

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
// Clamps Y to 16..235, scales by 1.164/4 and truncates toward zero, then adds 64, so every result
// lies in 64..127. For example, Y 128 gives 112 × 1.164 / 4 = 32.59, which truncates to 32, plus
// 64 makes 96; Y 235 gives 63 + 64 = 127.
int LumaT(int y) { return static_cast<int>(std::trunc((Clamp(y, 16, 235) - 16) * 1.164 / 4)) + 64; }
// The chroma offsets clamp to 16..240 and centre on 128, so they are signed; std::trunc rounds
// toward zero. For example, Cb 240 gives 112 × 2.018 / 4 = 56.5, which truncates to 56, and Cb 16
// gives -56.
int CbBlue(int u) { return static_cast<int>(std::trunc((Clamp(u, 16, 240) - 128) * 2.018 / 4)); }
// Cb's share of green: 112 × 0.391 / 4 = 10.9 truncates to 10 at Cb 240. The pixel subtracts it
// rather than adding it.
int CbGreen(int u) { return static_cast<int>(std::trunc((Clamp(u, 16, 240) - 128) * 0.391 / 4)); }
// Cr 240 gives 112 × 1.596 / 4 = 44.7, which truncates to 44. Cr 126 gives -0.8, which truncates
// to 0, so values just below 128 still give no offset.
int CrRed(int v) { return static_cast<int>(std::trunc((Clamp(v, 16, 240) - 128) * 1.596 / 4)); }
// Cr's share of green: 22 at Cr 240. Like Cb's share, it is subtracted from green.
int CrGreen(int v) { return static_cast<int>(std::trunc((Clamp(v, 16, 240) - 128) * 0.813 / 4)); }
// A colour byte: min(255, 4 max(0, t + offset - 64)) with the true offsets.
int ColourByte(int t, int offset) { return std::min(255, 4 * std::max(0, t + offset - 64)); }

// Plain ints, so comparisons with the decoder's bytes and the formulas need no casts.
struct Bgr {
  int b, g, r;
};
// Green takes both chroma greens negated, so blue depends only on Cb and red only on Cr. For
// example, Y 128 and Cr 240 with neutral Cb give t 96, so red is 4 × (96 + 44 - 64) = 304, which
// caps at 255; green is 4 × (96 - 22 - 64) = 40; blue is 128.
Bgr ExpectedPixel(int y, int u, int v) {
  const int t = LumaT(y);
  return {ColourByte(t, CbBlue(u)), ColourByte(t, -CbGreen(u) - CrGreen(v)),
          ColourByte(t, CrRed(v))};
}

// Level i of a block: L0 + round(i (L3 - L0) / 3).
int Level(int l0, int l3, int i) {
  // Dividing by 3.0 gives a fraction of .0, .33 or .67, never .5, so the rounding mode of
  // nearbyint never decides a tie. For example, L0 10 and L3 250 give 10, 90, 170 and 250.
  return l0 + static_cast<int>(std::nearbyint(i * (l3 - l0) / 3.0));
}

// ---------------------------------------------------------------------------
// Hand-built frame records, laid out byte by byte at the format's positions.

Bytes PackedRecord(bool colour, std::uint8_t fill = 0) {
  // The record is as long as RecordBytes says for the packed layout with this colour setting, and
  // every byte starts at `fill`.
  return Bytes(RecordBytes(colour, false), fill);
}
Bytes UnpackedRecord(bool colour, std::uint8_t fill = 0) {
  // The same for the unpacked layout. A non-zero fill lets a test see every sample the decoder
  // takes from the record.
  return Bytes(RecordBytes(colour, true), fill);
}

// Block row R (sector R), block column C of the packed luma.
void PutLumaBlock(Bytes& record, int row, int column, const Block& block) {
  // Each 512-byte sector holds one block row: a 2-byte prefix, then 85 six-byte blocks, which is
  // exactly 510 bytes. Column 84 therefore ends on the sector's last byte. Block row R covers
  // pixel rows 4R..4R+3.
  std::memcpy(record.data() + row * 512 + 2 + column * 6, block.data(), 6);
}
// Block j of sector S of a packed chroma plane (0 Cb at 32768, 1 Cr at 40960).
void PutChromaBlock(Bytes& record, int plane, int sector, int j, const Block& block) {
  // Cb starts behind the 64 luma sectors (64 × 512 = 32768), and Cr starts 16 sectors later (32768
  // + 16 × 512 = 40960).
  std::memcpy(record.data() + (plane == 0 ? 32768 : 40960) + sector * 512 + 2 + j * 6, block.data(),
              6);
}
// Unpacked luma sample n = row x 340 + column: payload byte n of sectors 0..
void PutUnpackedLuma(Bytes& record, int row, int column, std::uint8_t value) {
  // Luma samples run row by row, 340 to a row, and fill the 510 payload bytes of each sector in
  // turn.
  const int n = row * 340 + column;
  // For example, row 1, column 169 is n 509, the last payload byte of sector 0; row 1, column 170
  // is n 510, which lands at byte 514, the first payload byte of sector 1.
  record[(n / 510) * 512 + 2 + n % 510] = value;
}
// Unpacked chroma line i of a plane: line i (Cb) or 128 + i (Cr) of the lines
// that start at sector 170, three to a payload.
void PutUnpackedChroma(Bytes& record, int plane, int line, int column, std::uint8_t value) {
  const int l = plane == 0 ? line : 128 + line;
  // 87040 is 170 sectors of 512 bytes. Slot 254 lands in chroma sector 84, at 2 × 170 = 340 bytes
  // into the payload.
  record[87040 + (l / 3) * 512 + 2 + (l % 3) * 170 + column] = value;
}

// An output picture of 4 bytes to a pixel (blue, green, red, then a fourth byte). The 0xEE fill
// exposes any byte that a decoding fails to write.
struct Picture {
  // kPictureBytes, the size the decoder writes into.
  Bytes bytes = Bytes(kPictureBytes, 0xEE);
  Bgr At(int row, int column) const {
    // Rows are kPictureStride bytes apart, and each pixel takes 4 bytes.
    const std::uint8_t* p = bytes.data() + row * kPictureStride + column * 4;
    return {p[0], p[1], p[2]};
  }
  // The fourth byte of each pixel; every test here expects it to be 0.
  int Fourth(int row, int column) const { return bytes[row * kPictureStride + column * 4 + 3]; }
};

using wqtest::ForEachSimdLevel;

// The decoder's planes are row-major: luma is kPictureWidth wide, and chroma is kChromaWidth wide,
// at half the horizontal resolution.
int LumaAt(const Decoder& d, int row, int column) { return d.Luma()[row * kPictureWidth + column]; }
int CbAt(const Decoder& d, int row, int column) { return d.Cb()[row * kChromaWidth + column]; }
int CrAt(const Decoder& d, int row, int column) { return d.Cr()[row * kChromaWidth + column]; }

// ---------------------------------------------------------------------------
// Tables

TEST(DecoderTables, EveryEntryFollowsItsFormula) {
  // Every entry is compared, including those whose inputs lie outside the clamp ranges.
  const ConversionTables& tables = GetConversionTables();
  // Keeps the low 8 bits, so that a negative offset such as -10 is stored as 246.
  auto wrap = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    // LumaT never exceeds 127, so the cast loses nothing.
    const std::uint8_t t = static_cast<std::uint8_t>(LumaT(i));
    // A luma entry repeats t in its first three bytes, with the fourth byte 0.
    EXPECT_EQ(tables.luma[i], (ConversionEntry{t, t, t, 0}));
    // A Cb entry holds blue and negated green; its red byte is 0.
    EXPECT_EQ(tables.cb[i], (ConversionEntry{wrap(CbBlue(i)), wrap(-CbGreen(i)), 0, 0}));
    // A Cr entry holds negated green and red; its blue byte is 0.
    EXPECT_EQ(tables.cr[i], (ConversionEntry{0, wrap(-CrGreen(i)), wrap(CrRed(i)), 0}));
  }
}

TEST(DecoderTables, StatedEntries) {
  const ConversionTables& tables = GetConversionTables();
  struct LumaCase {
    int y, t;
  };
  // 0 and 16 both give 64, and 235 and 255 both give 127, because of the clamp.
  for (auto [y, t] : {LumaCase{0, 64}, {16, 64}, {20, 65}, {128, 96}, {235, 127}, {255, 127}})
    EXPECT_EQ(tables.luma[y],
              (ConversionEntry{std::uint8_t(t), std::uint8_t(t), std::uint8_t(t), 0}))
        << y;
  // Negative offsets are stored as 256 - n.
  struct ChromaCase {
    const char* name;
    const ConversionEntry& entry;
    ConversionEntry want;
  };
  // Expected values taken from the worked formulas. Cb 16 gives blue -56, stored as 200, and green
  // +10, because green negates -10.
  const ChromaCase cases[] = {
      {"Cb 240", tables.cb[240], {56, 256 - 10, 0, 0}},
      {"Cb 16", tables.cb[16], {256 - 56, 10, 0, 0}},
      {"Cb 127", tables.cb[127], {0, 0, 0, 0}},
      {"Cb 0 clamps to 16", tables.cb[0], {256 - 56, 10, 0, 0}},
      {"Cb 255 clamps to 240", tables.cb[255], {56, 256 - 10, 0, 0}},
      {"Cr 240", tables.cr[240], {0, 256 - 22, 44, 0}},
      {"Cr 16", tables.cr[16], {0, 22, 256 - 44, 0}},
      {"Cr 126", tables.cr[126], {0, 0, 0, 0}},
      {"Cr 127", tables.cr[127], {0, 0, 0, 0}},
  };
  // The name in each case says which entry failed.
  for (const auto& c : cases) EXPECT_EQ(c.entry, c.want) << c.name;
}

// ---------------------------------------------------------------------------
// Packed front end

TEST(PackedDecoder, HandBuiltBlocks) {
  struct Case {
    const char* name;
    Block block;
    // Four rows of four pixel values. They already include the clamp to 16..235 that luma
    // receives.
    std::array<std::array<int, 4>, 4> luma;  // rows of the block after clamping
  };
  // Each index byte covers one block row, left pixel in the top bits. 0x1B is 00 01 10 11, so the
  // row shows levels 0 to 3. 0xE4 (11 10 01 00) shows them in reverse.
  const Case cases[] = {
      {"levels 10 90 170 250, clamped at both ends",
       {10, 250, 0x1B, 0x1B, 0x1B, 0x1B},
       {{{16, 90, 170, 235}, {16, 90, 170, 235}, {16, 90, 170, 235}, {16, 90, 170, 235}}}},
      {"falling levels 200 140 80 20",
       {200, 20, 0x00, 0x00, 0x00, 0xFF},
       {{{200, 200, 200, 200}, {200, 200, 200, 200}, {200, 200, 200, 200}, {20, 20, 20, 20}}}},
      {"240 clamps to 235",
       {240, 20, 0x00, 0x00, 0x00, 0xFF},
       {{{235, 235, 235, 235}, {235, 235, 235, 235}, {235, 235, 235, 235}, {20, 20, 20, 20}}}},
      {"equal levels are flat whatever the index word",
       {77, 77, 0xE4, 0x1B, 0x9C, 0x36},
       {{{77, 77, 77, 77}, {77, 77, 77, 77}, {77, 77, 77, 77}, {77, 77, 77, 77}}}},
      {"index pairs most significant first",
       {30, 120, 0xE4, 0x1B, 0x00, 0xFF},  // levels 30 60 90 120
       {{{120, 90, 60, 30}, {30, 60, 90, 120}, {30, 30, 30, 30}, {120, 120, 120, 120}}}},
  };
  // The body runs once for each SIMD level, so every level must give the same stated values.
  ForEachSimdLevel([&](SimdLevel level) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // The block at block row 5, column 84 (the last of its row), in a frame
      // of blocks flat at 50.
      Bytes record = PackedRecord(false);
      // Every block is flat at 50, which gives the neighbour checks a known value.
      for (int r = 0; r < 64; ++r)
        for (int col = 0; col < 85; ++col) PutLumaBlock(record, r, col, {50, 50, 0, 0, 0, 0});
      // Block row 5, column 84 covers pixel rows 20..23 and columns 336..339, the right edge of
      // the picture.
      PutLumaBlock(record, 5, 84, c.block);
      auto decoder = std::make_unique<Decoder>(level);
      Picture picture;
      // A false chroma argument decodes luma only.
      decoder->DecodePacked(record.data(), picture.bytes.data(), false);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
          EXPECT_EQ(LumaAt(*decoder, 20 + y, 336 + x), c.luma[y][x]) << y << "," << x;
      // Neighbours keep the frame's level.
      EXPECT_EQ(LumaAt(*decoder, 19, 336), 50);
      EXPECT_EQ(LumaAt(*decoder, 24, 339), 50);
      EXPECT_EQ(LumaAt(*decoder, 20, 335), 50);
    }
  });
}

TEST(PackedDecoder, EveryLevelPairGivesTheRoundedThirds) {
  // Index word 0x1B1B1B1B shows levels 0, 1, 2, 3 in every row. All 65536
  // (L0, L3) pairs, 5440 luma blocks to a record.
  ForEachSimdLevel([&](SimdLevel level) {
    auto decoder = std::make_unique<Decoder>(level);
    Picture picture;
    // Each record holds 64 × 85 = 5440 blocks. Thirteen records cover all 65536 pairs, and the
    // last wraps round to the first pairs again.
    for (int first = 0; first < 65536; first += 64 * 85) {
      Bytes record = PackedRecord(false);
      for (int b = 0; b < 64 * 85; ++b) {
        // The high byte is L0 and the low byte is L3.
        const int pair = (first + b) % 65536;
        PutLumaBlock(record, b / 85, b % 85,
                     {static_cast<std::uint8_t>(pair >> 8), static_cast<std::uint8_t>(pair), 0x1B,
                      0x1B, 0x1B, 0x1B});
      }
      decoder->DecodePacked(record.data(), picture.bytes.data(), false);
      for (int b = 0; b < 64 * 85; ++b) {
        const int pair = (first + b) % 65536;
        for (int i = 0; i < 4; ++i) {
          // Luma clamps to 16..235 after the levels are interpolated.
          const int want = Clamp(Level(pair >> 8, pair & 0xFF, i), 16, 235);
          // All four rows of a block are the same, so only row b % 4 is checked; the choice of row
          // moves from block to block.
          const int got = LumaAt(*decoder, 4 * (b / 85) + (b % 4), 4 * (b % 85) + i);
          // FAIL stops at the first wrong pixel, instead of flooding the output over 65536 pairs.
          if (got != want)
            FAIL() << "L0 " << (pair >> 8) << " L3 " << (pair & 0xFF) << " level " << i << ": "
                   << got;
        }
      }
    }
  });
}

// Unlike luma, chroma levels keep their full range of 0..255.
TEST(PackedDecoder, ChromaLevelsAreNotClamped) {
  // Chroma block pairs (L0, L3) over all 65536 pairs: 2688 blocks to a record.
  ForEachSimdLevel([&](SimdLevel level) {
    auto decoder = std::make_unique<Decoder>(level);
    Picture picture;
    // Each record holds 2 planes × 16 sectors × 84 used blocks = 2688 pairs, so 25 records cover
    // every pair.
    for (int first = 0; first < 65536; first += 2 * 16 * 84) {
      Bytes record = PackedRecord(true);
      // Cr's pairs follow on from Cb's, so the two planes never share a pair within a record.
      auto pair_of = [first](int plane, int s, int j) {
        return (first + (plane * 16 + s) * 84 + j) % 65536;
      };
      for (int plane = 0; plane < 2; ++plane)
        for (int s = 0; s < 16; ++s)
          for (int j = 0; j < 84; ++j) {
            const int pair = pair_of(plane, s, j);
            PutChromaBlock(record, plane, s, j,
                           {static_cast<std::uint8_t>(pair >> 8), static_cast<std::uint8_t>(pair),
                            0x1B, 0x1B, 0x1B, 0x1B});
          }
      decoder->DecodePacked(record.data(), picture.bytes.data(), true);
      for (int plane = 0; plane < 2; ++plane)
        for (int s = 0; s < 16; ++s)
          for (int j = 0; j < 84; ++j) {
            const int pair = pair_of(plane, s, j);
            // Stored row 8S + 4 (j mod 2) is plane row 16S + 8 (j mod 2).
            const int row = 16 * s + 8 * (j % 2);
            for (int i = 0; i < 4; ++i) {
              // No clamp here, unlike the luma test.
              const int want = Level(pair >> 8, pair & 0xFF, i);
              const int got = plane == 0 ? CbAt(*decoder, row, 4 * (j / 2) + i)
                                         : CrAt(*decoder, row, 4 * (j / 2) + i);
              if (got != want)
                FAIL() << "plane " << plane << " L0 " << (pair >> 8) << " L3 " << (pair & 0xFF)
                       << ": " << got;
            }
          }
    }
  });
}

// All 256 blocks go into one colour record.
TEST(PackedDecoder, EveryIndexPatternInEveryRow) {
  // Row q of a block is byte 2 + q of it; over 256 blocks every row takes
  // every byte value. Levels 30, 60, 90, 120 keep every index visible.
  ForEachSimdLevel([&](SimdLevel level) {
    Bytes record = PackedRecord(true);
    for (int b = 0; b < 256; ++b) {
      // The four index bytes b, b + 85, b + 170 and 255 - b differ, so every row of every block
      // gets its own pattern.
      const Block block = {30,
                           120,
                           std::uint8_t(b),
                           std::uint8_t(b + 85),
                           std::uint8_t(b + 170),
                           std::uint8_t(255 - b)};
      // 256 luma blocks fill block rows 0..2 and one block of row 3.
      PutLumaBlock(record, b / 85, b % 85, block);
      // Only the Cr plane receives the blocks; Cb keeps the zeroed blocks.
      PutChromaBlock(record, 1, b / 84, b % 84, block);
    }
    auto decoder = std::make_unique<Decoder>(level);
    Picture picture;
    decoder->DecodePacked(record.data(), picture.bytes.data(), true);
    for (int b = 0; b < 256; ++b) {
      // The same row values as the block's index bytes, after wrapping to a byte.
      const int rows[4] = {b & 0xFF, (b + 85) & 0xFF, (b + 170) & 0xFF, 255 - b};
      const int s = b / 84, j = b % 84;
      for (int q = 0; q < 4; ++q)
        for (int k = 0; k < 4; ++k) {
          // Pixel k takes the 2-bit index at bits 7-2k and 6-2k. Levels 30..120 are exact thirds
          // (90 / 3 = 30), so each index gives 30 + 30 × index with no rounding.
          const int want = 30 + 30 * ((rows[q] >> (6 - 2 * k)) & 3);
          ASSERT_EQ(LumaAt(*decoder, 4 * (b / 85) + q, 4 * (b % 85) + k), want)
              << "block " << b << " row " << q;
          // Stored chroma row 8S + 4 (j mod 2) + q fills plane rows twice that and the next.
          const int stored = 8 * s + 4 * (j % 2) + q;
          // The upper of the two plane rows that this stored row fills.
          ASSERT_EQ(CrAt(*decoder, 2 * stored, 4 * (j / 2) + k), want)
              << "chroma block " << b << " row " << q;
          // The lower of the two plane rows; it must match the upper one.
          ASSERT_EQ(CrAt(*decoder, 2 * stored + 1, 4 * (j / 2) + k), want)
              << "chroma block " << b << " row " << q;
        }
    }
  });
}

TEST(PackedDecoder, ChromaPlacementAndNeutralColumns) {
  ForEachSimdLevel([&](SimdLevel level) {
    Bytes record = PackedRecord(true);
    for (int plane = 0; plane < 2; ++plane)
      for (int s = 0; s < 16; ++s) {
        // 84 blocks make 42 column groups of 4, which covers chroma columns 0..167.
        for (int j = 0; j < 84; ++j) PutChromaBlock(record, plane, s, j, {40, 40, 0, 0, 0, 0});
        // The 85th block of each sector is ignored; its 250 must not appear in any plane.
        PutChromaBlock(record, plane, s, 84, {250, 250, 0, 0, 0, 0});  // the unused 85th block
      }
    // Sector 3, block 7 of Cb: lower half (odd) of columns 12..15, stored
    // rows 28..31, plane rows 56..63.
    PutChromaBlock(record, 0, 3, 7, {201, 201, 0x55, 0x55, 0x55, 0x55});
    auto decoder = std::make_unique<Decoder>(level);
    // A previous unpacked decoding leaves chroma columns 168-169 at 7.
    Bytes unpacked = UnpackedRecord(true, 7);
    Picture picture;
    decoder->DecodeUnpacked(unpacked.data(), picture.bytes.data(), true);
    // A precondition: the later packed decoding must overwrite these two columns with the neutral
    // 128.
    ASSERT_EQ(CbAt(*decoder, 0, 169), 7);
    decoder->DecodePacked(record.data(), picture.bytes.data(), true);
    for (int row = 0; row < 256; ++row)
      for (int column = 0; column < 170; ++column) {
        const bool block7 = row >= 56 && row < 64 && column >= 12 && column < 16;
        // Columns 168..169 are neutral after any packed decoding, whatever chroma ran before it.
        const int want_cb = column >= 168 ? 128 : block7 ? 201 : 40;
        const int want_cr = column >= 168 ? 128 : 40;
        ASSERT_EQ(CbAt(*decoder, row, column), want_cb) << row << "," << column;
        ASSERT_EQ(CrAt(*decoder, row, column), want_cr) << row << "," << column;
      }
    // Output columns 336-339 carry no colour; the rest does.
    for (int row = 0; row < 256; ++row)
      for (int column = 336; column < 340; ++column) {
        // Pixels 336..339 take chroma columns 168..169 (pixel column / 2), and those columns are
        // neutral, so these pixels come out grey.
        const Bgr p = picture.At(row, column);
        ASSERT_TRUE(p.b == p.g && p.g == p.r) << row << "," << column;
      }
    // Column 335 takes chroma column 167, where Cb 40 and Cr 40 move blue away from green.
    const Bgr coloured = picture.At(0, 335);
    EXPECT_NE(coloured.b, coloured.g);
  });
}

TEST(PackedDecoder, MonochromeIsGreyAndChromaNeutral) {
  const std::uint32_t seed = wqtest::TestSeed(7);
  std::mt19937 rng(seed);
  // Random bytes give a monochrome record of arbitrary levels and index words.
  Bytes record = PackedRecord(false);
  for (auto& b : record) b = static_cast<std::uint8_t>(rng());
  ForEachSimdLevel(seed, [&](SimdLevel level) {
    auto decoder = std::make_unique<Decoder>(level);
    // Colour first, so that the monochrome decoding must restore neutral planes.
    Bytes colour = PackedRecord(true);
    // The colour record is also random, so its chroma planes are almost surely not neutral when
    // the monochrome decoding starts.
    for (auto& b : colour) b = static_cast<std::uint8_t>(rng());
    Picture picture;
    decoder->DecodePacked(colour.data(), picture.bytes.data(), true);
    decoder->DecodePacked(record.data(), picture.bytes.data(), false);
    // A monochrome packed decoding sets every chroma byte to 128, in both planes.
    for (int i = 0; i < kChromaPlaneBytes; ++i) {
      ASSERT_EQ(decoder->Cb()[i], 128) << i;
      ASSERT_EQ(decoder->Cr()[i], 128) << i;
    }
    for (int row = 0; row < 256; ++row)
      for (int column = 0; column < 340; ++column) {
        const Bgr p = picture.At(row, column);
        const int y = LumaAt(*decoder, row, column);
        ASSERT_TRUE(p.b == p.g && p.g == p.r) << row << "," << column;
        // With neutral chroma, each channel reduces to ColourByte(t, 0) of the stored luma.
        ASSERT_EQ(p.g, ColourByte(LumaT(y), 0)) << row << "," << column;
        ASSERT_EQ(picture.Fourth(row, column), 0);
      }
  });
}

// ---------------------------------------------------------------------------
// Unpacked front end and converter

TEST(UnpackedDecoder, StatedColours) {
  struct Case {
    int y, cb, cr;
    Bgr want;
  };
  // Stated results that follow from the formulas. For example, Y 0, Cb 0, Cr 0 clamp to 16, 16,
  // 16: t 64, blue offset -56 and red offset -44 give 0, while green 10 + 22 = 32 gives 128.
  const Case cases[] = {
      {235, 128, 128, {252, 252, 252}}, {16, 128, 128, {0, 0, 0}},
      {128, 128, 128, {128, 128, 128}}, {128, 128, 240, {128, 40, 255}},
      {128, 240, 128, {255, 88, 128}},  {128, 16, 16, {0, 255, 0}},
      {0, 0, 0, {0, 128, 0}},           {255, 255, 255, {255, 124, 255}},
  };
  ForEachSimdLevel([&](SimdLevel level) {
    for (const auto& c : cases) {
      SCOPED_TRACE("Y " + std::to_string(c.y) + " Cb " + std::to_string(c.cb) + " Cr " +
                   std::to_string(c.cr));
      Bytes record = UnpackedRecord(true);
      // 254 luma rows: the unpacked layout carries no rows 254..255.
      for (int row = 0; row < 254; ++row)
        for (int column = 0; column < 340; ++column)
          PutUnpackedLuma(record, row, column, std::uint8_t(c.y));
      // 127 chroma lines, each of which fills plane rows 2L and 2L+1.
      for (int line = 0; line < 127; ++line)
        for (int column = 0; column < 170; ++column) {
          PutUnpackedChroma(record, 0, line, column, std::uint8_t(c.cb));
          PutUnpackedChroma(record, 1, line, column, std::uint8_t(c.cr));
        }
      auto decoder = std::make_unique<Decoder>(level);
      Picture picture;
      decoder->DecodeUnpacked(record.data(), picture.bytes.data(), true);
      // Row 253 is the last row written, and columns 0, 1, 170 and 339 include both pixels of a
      // chroma sample and the right edge.
      for (int row : {0, 100, 253})
        for (int column : {0, 1, 170, 339}) {
          const Bgr p = picture.At(row, column);
          EXPECT_EQ(p.b, c.want.b);
          EXPECT_EQ(p.g, c.want.g);
          EXPECT_EQ(p.r, c.want.r);
          EXPECT_EQ(picture.Fourth(row, column), 0);
        }
    }
  });
}

TEST(UnpackedDecoder, SamplesLandAtTheirRowsAndLines) {
  // Every other sample is 128, a value distinct from the marked ones.
  Bytes record = UnpackedRecord(true, 128);
  // Luma samples across sector boundaries and the last used byte; chroma
  // lines at the start, across sectors and the last line of each plane.
  const std::array<std::array<int, 2>, 5> luma_at = {
      {{0, 0}, {1, 169}, {1, 170}, {3, 0}, {253, 339}}};
  // Positions (1, 169) and (1, 170) straddle the end of sector 0, and (3, 0), which is n 1020,
  // starts sector 2.
  for (std::size_t i = 0; i < luma_at.size(); ++i)
    PutUnpackedLuma(record, luma_at[i][0], luma_at[i][1], std::uint8_t(200 + i));
  const std::array<std::array<int, 2>, 4> chroma_at = {{{0, 0}, {2, 169}, {3, 5}, {126, 169}}};
  for (std::size_t i = 0; i < chroma_at.size(); ++i) {
    // Cb and Cr use different marker values, so a plane mix-up shows.
    PutUnpackedChroma(record, 0, chroma_at[i][0], chroma_at[i][1], std::uint8_t(10 + i));
    PutUnpackedChroma(record, 1, chroma_at[i][0], chroma_at[i][1], std::uint8_t(20 + i));
  }
  // The unused line 127 must not reach either plane.
  for (int column = 0; column < 170; ++column) record[87040 + 42 * 512 + 2 + 170 + column] = 99;
  ForEachSimdLevel([&](SimdLevel level) {
    auto decoder = std::make_unique<Decoder>(level);
    Picture picture;
    decoder->DecodeUnpacked(record.data(), picture.bytes.data(), true);
    for (std::size_t i = 0; i < luma_at.size(); ++i)
      EXPECT_EQ(LumaAt(*decoder, luma_at[i][0], luma_at[i][1]), int(200 + i)) << i;
    // A neighbour of the first marker keeps the fill value.
    EXPECT_EQ(LumaAt(*decoder, 0, 1), 128);
    for (std::size_t i = 0; i < chroma_at.size(); ++i) {
      const int line = chroma_at[i][0], column = chroma_at[i][1];
      // Each chroma line fills two plane rows.
      for (int row : {2 * line, 2 * line + 1}) {
        EXPECT_EQ(CbAt(*decoder, row, column), int(10 + i)) << i;
        EXPECT_EQ(CrAt(*decoder, row, column), int(20 + i)) << i;
      }
    }
    // Only the 254 rows an unpacked decoding writes are scanned for the unused line's 99.
    for (int i = 0; i < 254 * kChromaWidth; ++i) {
      ASSERT_NE(decoder->Cb()[i], 99) << i;
      ASSERT_NE(decoder->Cr()[i], 99) << i;
    }
  });
}

TEST(UnpackedDecoder, RowsNotWrittenKeepThePreviousDecoding) {
  ForEachSimdLevel([&](SimdLevel level) {
    auto decoder = std::make_unique<Decoder>(level);
    Picture picture;
    // The planes start zero: the first unpacked decoding leaves rows 254-255 at 0.
    decoder->DecodeUnpacked(UnpackedRecord(true, 150).data(), picture.bytes.data(), true);
    EXPECT_EQ(LumaAt(*decoder, 253, 339), 150);
    // Rows 254..255 are not written by an unpacked decoding.
    EXPECT_EQ(LumaAt(*decoder, 254, 0), 0);
    EXPECT_EQ(CbAt(*decoder, 255, 169), 0);
    // Y 0, Cb 0, Cr 0 in the bottom rows: green only.
    const Bgr bottom = picture.At(255, 0);
    EXPECT_EQ(bottom.b, 0);
    EXPECT_EQ(bottom.g, 128);
    EXPECT_EQ(bottom.r, 0);

    // A packed colour decoding writes every row ...
    Bytes packed = PackedRecord(true);
    // The luma is flat at 180.
    for (int r = 0; r < 64; ++r)
      for (int c = 0; c < 85; ++c) PutLumaBlock(packed, r, c, {180, 180, 0, 0, 0, 0});
    for (int p = 0; p < 2; ++p)
      for (int s = 0; s < 16; ++s)
        for (int j = 0; j < 84; ++j)
          PutChromaBlock(packed, p, s, j,
                         {p == 0 ? std::uint8_t(60) : std::uint8_t(190), 0, 0, 0, 0, 0});
    decoder->DecodePacked(packed.data(), picture.bytes.data(), true);
    // ... and the next unpacked colour decoding keeps its rows 254-255.
    decoder->DecodeUnpacked(UnpackedRecord(true, 100).data(), picture.bytes.data(), true);
    for (int column = 0; column < 340; ++column) {
      ASSERT_EQ(LumaAt(*decoder, 254, column), 180);
      ASSERT_EQ(LumaAt(*decoder, 255, column), 180);
      // Row 253 shows that the unpacked decoding did replace the rows it carries.
      ASSERT_EQ(LumaAt(*decoder, 253, column), 100);
    }
    EXPECT_EQ(CbAt(*decoder, 254, 0), 60);
    EXPECT_EQ(CrAt(*decoder, 255, 167), 190);
    // Packed chroma's neutral columns 168..169 also survive in the kept rows.
    EXPECT_EQ(CbAt(*decoder, 254, 168), 128);
    EXPECT_EQ(CbAt(*decoder, 253, 0), 100);
    const Bgr kept = picture.At(254, 0);
    // The kept pixel must be converted from the kept planes, not merely left over from the earlier
    // picture.
    const Bgr want = ExpectedPixel(180, 60, 190);
    EXPECT_EQ(kept.b, want.b);
    EXPECT_EQ(kept.g, want.g);
    EXPECT_EQ(kept.r, want.r);

    // Unpacked monochrome keeps luma rows 254-255 but makes all chroma neutral.
    decoder->DecodeUnpacked(UnpackedRecord(false, 90).data(), picture.bytes.data(), false);
    EXPECT_EQ(LumaAt(*decoder, 255, 10), 180);
    EXPECT_EQ(CbAt(*decoder, 255, 0), 128);
    EXPECT_EQ(CrAt(*decoder, 254, 0), 128);
    const Bgr grey = picture.At(255, 10);
    // 180 with neutral chroma gives the grey value from the formulas.
    EXPECT_EQ(grey.r, ColourByte(LumaT(180), 0));
    EXPECT_EQ(grey.b, grey.r);
  });
}

TEST(Converter, EveryLumaCbCrCombination) {
  // 256 x 256 x 256 combinations: each (Cb, Cr) pair serves 128 chroma
  // samples whose 256 pixels take every luma value.
  std::vector<int> t(256), blue(256), green_u(256), red(256), green_v(256);
  for (int i = 0; i < 256; ++i) {
    t[i] = LumaT(i);
    blue[i] = CbBlue(i);
    green_u[i] = CbGreen(i);
    red[i] = CrRed(i);
    green_v[i] = CrGreen(i);
  }
  Bytes luma(kLumaPlaneBytes), cb(kChromaPlaneBytes), cr(kChromaPlaneBytes), out(kPictureBytes);
  // Every 256 consecutive pixels take every luma value once.
  for (int i = 0; i < kLumaPlaneBytes; ++i) luma[i] = static_cast<std::uint8_t>(i % 256);
  // Each chroma sample serves pixels 2s and 2s+1, so 128 samples cover 256 pixels. 340 pairs fit
  // in a frame, so 193 frames cover 65536 pairs, and the last wraps round.
  constexpr int kPairsPerFrame = kChromaPlaneBytes / 128;  // 340
  ForEachSimdLevel([&](SimdLevel level) {
    const DecoderKernels& kernels = DecoderKernelsFor(level);
    for (int first = 0; first < 65536; first += kPairsPerFrame) {
      for (int s = 0; s < kChromaPlaneBytes; ++s) {
        // The pair changes every 128 chroma samples: the high byte is Cb, the low byte Cr.
        const int pair = (first + s / 128) % 65536;
        cb[s] = static_cast<std::uint8_t>(pair >> 8);
        cr[s] = static_cast<std::uint8_t>(pair);
      }
      // Only the conversion kernel runs; no record is decoded.
      kernels.convert(luma.data(), cb.data(), cr.data(), out.data());
      for (int p = 0; p < kLumaPlaneBytes; ++p) {
        // Pixel p takes chroma sample p / 2, as the plane layout does.
        const int y = luma[p], u = cb[p / 2], v = cr[p / 2];
        const std::uint8_t* px = out.data() + 4 * p;
        const int want_b = ColourByte(t[y], blue[u]);
        const int want_g = ColourByte(t[y], -green_u[u] - green_v[v]);
        const int want_r = ColourByte(t[y], red[v]);
        if (px[0] != want_b || px[1] != want_g || px[2] != want_r || px[3] != 0)
          FAIL() << "Y " << y << " Cb " << u << " Cr " << v << ": " << int(px[0]) << ","
                 << int(px[1]) << "," << int(px[2]) << "," << int(px[3]) << " want " << want_b
                 << "," << want_g << "," << want_r;
      }
    }
  });
}

TEST(Converter, NeutralChromaPathMatchesTheGeneralOne) {
  Bytes luma(kLumaPlaneBytes), neutral(kChromaPlaneBytes, 128), a(kPictureBytes), b(kPictureBytes);
  for (int i = 0; i < kLumaPlaneBytes; ++i) luma[i] = static_cast<std::uint8_t>(i * 7 % 256);
  ForEachSimdLevel([&](SimdLevel level) {
    const DecoderKernels& kernels = DecoderKernelsFor(level);
    // A level may leave convert_neutral empty; such a level is skipped.
    if (!kernels.convert_neutral) return;
    kernels.convert(luma.data(), neutral.data(), neutral.data(), a.data());
    kernels.convert_neutral(luma.data(), b.data());
    // Output with all-128 chroma through the general kernel must equal the shortcut's output, byte
    // for byte.
    EXPECT_EQ(a, b);
  });
}

// ---------------------------------------------------------------------------
// Every SIMD level against the scalar reference

struct Step {
  bool unpacked;
  bool chroma;
  // Which record of Records(unpacked) the step decodes.
  int record;  // index into the records of its layout
};

// Records: edge fillings and seeded random bytes, for each layout.
std::vector<Bytes> Records(bool unpacked) {
  std::vector<Bytes> records;
  // Records are colour-sized, so the same buffer serves both colour and monochrome steps.
  const std::size_t size = RecordBytes(true, unpacked);
  // 0x10 and 0xEB are the luma clamp limits, 16 and 235.
  for (std::uint8_t fill : {0x00, 0xFF, 0x80, 0x10, 0xEB}) records.emplace_back(size, fill);
  Bytes stripes(size);
  // The bytes switch between 0x0F and 0xF0 every three bytes.
  for (std::size_t i = 0; i < size; ++i) stripes[i] = (i / 3) % 2 ? 0xF0 : 0x0F;
  records.push_back(stripes);
  std::mt19937 rng(wqtest::TestSeed(unpacked ? 1234 : 4321));
  // Each layout ends up with twelve records: five fills, one stripe pattern and six random
  // records.
  for (int i = 0; i < 6; ++i) {
    Bytes random(size);
    for (auto& b : random) b = static_cast<std::uint8_t>(rng());
    records.push_back(random);
  }
  return records;
}

TEST(DecoderLevels, EveryLevelMatchesScalarByteForByte) {
  const std::vector<Bytes> packed = Records(false);
  const std::vector<Bytes> unpacked = Records(true);
  // A sequence that mixes layouts and colour on one decoder, so that rows
  // kept between decodings and the neutral-chroma shortcut are exercised.
  std::vector<Step> steps;
  const std::uint32_t seed = wqtest::TestSeed(99);
  std::mt19937 rng(seed);
  // The layout is chosen by coin toss, colour with a chance of two in three, and the record index
  // within the chosen layout.
  for (int i = 0; i < 60; ++i) {
    const bool u = rng() % 2;
    steps.push_back(
        {u, rng() % 3 != 0, static_cast<int>(rng() % (u ? unpacked.size() : packed.size()))});
  }
  ForEachSimdLevel(seed, [&](SimdLevel level) {
    // Scalar is the reference, so comparing it with itself is skipped.
    if (level == SimdLevel::Scalar) return;
    auto reference = std::make_unique<Decoder>(SimdLevel::Scalar);
    auto decoder = std::make_unique<Decoder>(level);
    EXPECT_EQ(decoder->Level(), level);
    // The two pictures start with different fills, so the first step already fails unless each
    // level writes every byte of the picture.
    Bytes want(kPictureBytes), got(kPictureBytes, 0x55);
    // Both decoders keep rows and planes between steps, so the steps run in order on the same pair
    // of decoders.
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      const Bytes& record = (step.unpacked ? unpacked : packed)[step.record];
      SCOPED_TRACE("step " + std::to_string(i) + (step.unpacked ? " unpacked" : " packed") +
                   (step.chroma ? " colour" : " mono") + " record " + std::to_string(step.record));
      reference->Decode(record.data(), step.unpacked, want.data(), step.chroma);
      decoder->Decode(record.data(), step.unpacked, got.data(), step.chroma);
      // The planes are compared as well as the pictures, since kept rows live in the planes.
      ASSERT_EQ(std::memcmp(reference->Luma(), decoder->Luma(), kLumaPlaneBytes), 0);
      ASSERT_EQ(std::memcmp(reference->Cb(), decoder->Cb(), kChromaPlaneBytes), 0);
      ASSERT_EQ(std::memcmp(reference->Cr(), decoder->Cr(), kChromaPlaneBytes), 0);
      // The message gives the offset of the first byte that differs.
      ASSERT_TRUE(want == got) << "first difference at byte "
                               << std::mismatch(want.begin(), want.end(), got.begin()).first -
                                      want.begin();
    }
  });
}

}  // namespace
}  // namespace wq
