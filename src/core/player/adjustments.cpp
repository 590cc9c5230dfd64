/*
 * Implements the picture adjustments on rows of four-byte pixels. The scalar row kernels here are
 * registered by SetScalarAdjustKernels as the base of every level's table. The public functions
 * fetch the table for the requested level through AdjustKernelsFor and hand it one row, or one
 * pair of rows, at a time. Automatic levels takes two passes: MeasureLevels finds each channel's
 * extremes and ApplyLevels stretches them. Gamma is a table from GammaTable, applied through
 * per-byte tables or the GammaPairs pair table. Sharpen must go top to bottom because each row
 * reads rows already rewritten.
 */
#include "core/player/adjustments.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/player/adjustments_kernels.h"

namespace wq {
namespace adjust_detail {

// Swaps the outermost unswapped pixels as whole 32-bit words and moves inward; with an odd width
// the middle pixel meets itself and stays put.
void FlipRowScalar(std::uint8_t* row, int width) {
  for (int l = 0, r = width - 1; l < r; ++l, --r) {
    std::uint32_t a, b;
    std::memcpy(&a, row + l * 4, 4);
    std::memcpy(&b, row + r * 4, 4);
    std::memcpy(row + l * 4, &b, 4);
    std::memcpy(row + r * 4, &a, 4);
  }
}

// Pixel x of a trades places with pixel width - 1 - x of b, so a and b must be different rows or
// the later swaps would undo the earlier ones; from lets a SIMD kernel finish the pixels its
// vectors did not cover.
void TurnRowsScalar(std::uint8_t* a, std::uint8_t* b, int width, int from) {
  for (int x = from; x < width; ++x) {
    std::uint8_t* p = a + x * 4;
    std::uint8_t* q = b + (width - 1 - x) * 4;
    std::uint32_t u, v;
    std::memcpy(&u, p, 4);
    std::memcpy(&v, q, 4);
    std::memcpy(p, &v, 4);
    std::memcpy(q, &u, 4);
  }
}

// Adapts TurnRowsScalar to the table's three-argument signature by starting at pixel zero.
void TurnRows(std::uint8_t* a, std::uint8_t* b, int width) { TurnRowsScalar(a, b, width, 0); }

// The reference: each colour byte looked up in its channel's table.
void LevelsRowTables(std::uint8_t* row, int width, const LevelsMapping& levels) {
  const std::uint8_t* blue = levels.table[0];
  const std::uint8_t* green = levels.table[1];
  const std::uint8_t* red = levels.table[2];
  for (int i = 0; i < width * 4; i += 4) {
    row[i] = blue[row[i]];
    row[i + 1] = green[row[i + 1]];
    row[i + 2] = red[row[i + 2]];
  }
}

// Covers all four bytes, and the fourth stays as it is because its low is 0 and its scale 65536;
// with low 20, range 100, scale 167117 and v 70, 50 * 167117 >> 16 = 127, the same as the table
// entry 50 * 255 / 100.
void LevelsSpanArithmetic(std::uint8_t* row, int width, const LevelsMapping& levels) {
  for (int x = 0; x < width; ++x) {
    for (int k = 0; k < 4; ++k) {
      std::uint8_t& v = row[x * 4 + k];
      v = static_cast<std::uint8_t>(((v - levels.low[k]) * levels.scale[k]) >> 16);
    }
  }
}

// Only the three colour bytes are examined; the caller seeds mins with 255 and maxs with 0 so the
// first pixel sets both.
void MinMaxRowScalar(const std::uint8_t* row, int width, std::uint8_t* mins, std::uint8_t* maxs) {
  for (int x = 0; x < width; ++x) {
    for (int k = 0; k < 3; ++k) {
      mins[k] = std::min(mins[k], row[x * 4 + k]);
      maxs[k] = std::max(maxs[k], row[x * 4 + k]);
    }
  }
}

void SharpenSpanScalar(std::uint8_t* row, const std::uint8_t* up, const std::uint8_t* down,
                       int width, int d, int from, int to) {
  for (int x = from; x < to; ++x) {
    // Columns are clamped to 0..width - 1: with width 10, d 3 and x 1, left is column 0 and right
    // is column 4.
    const int left = std::max(x - d, 0) * 4;
    const int right = std::min(x + d, width - 1) * 4;
    for (int k = 0; k < 3; ++k) {
      row[x * 4 + k] =
          SharpenByte(row[x * 4 + k], up[left + k], up[right + k], down[left + k], down[right + k]);
    }
  }
}

void SharpenRowScalar(std::uint8_t* row, const std::uint8_t* up, const std::uint8_t* down,
                      int width, int d) {
  SharpenSpanScalar(row, up, down, width, d, 0, width);
}

// Two bytes at a time through the table of byte pairs.
void GammaRowPairs(std::uint8_t* row, int width, const std::uint8_t*, const std::uint16_t* pairs) {
  std::uint8_t* p = row;
  for (int x = 0; x < width; ++x, p += 4) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    // The pixel word splits into two 16-bit halves, each replaced by one pairs lookup; since entry
    // hi << 8 | lo holds table[hi] << 8 | table[lo], each byte keeps its place.
    v = pairs[v & 0xFFFF] | (static_cast<std::uint32_t>(pairs[v >> 16]) << 16);
    std::memcpy(p, &v, 4);
  }
}

// Sets every entry, so each level's table starts complete and the higher levels need only override
// what they speed up.
void SetScalarAdjustKernels(AdjustKernels& kernels) {
  kernels.flip_row = FlipRowScalar;
  kernels.turn_rows = TurnRows;
  kernels.levels_row = LevelsRowTables;
  kernels.min_max_row = MinMaxRowScalar;
  kernels.sharpen_row = SharpenRowScalar;
  kernels.gamma_row = GammaRowPairs;
}

}  // namespace adjust_detail

using adjust_detail::AdjustKernelsFor;

void Flip(PictureView picture, SimdLevel level) {
  const auto& kernels = AdjustKernelsFor(level);
  for (int y = 0; y < picture.height; ++y) kernels.flip_row(picture.Row(y), picture.width);
}

void Flop(PictureView picture) {
  const std::size_t bytes = static_cast<std::size_t>(picture.width) * 4;
  // Swaps the outer pair of rows and moves inward; with an odd height the middle row stays, and no
  // kernel is used, so no level is taken.
  for (int top = 0, bottom = picture.height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(picture.Row(top), picture.Row(top) + bytes, picture.Row(bottom));
  }
}

LevelsTables MeasureLevels(ConstPictureView picture, SimdLevel level) {
  const auto& kernels = AdjustKernelsFor(level);
  std::uint8_t mins[3] = {255, 255, 255};
  std::uint8_t maxs[3] = {0, 0, 0};
  for (int y = 0; y < picture.height; ++y)
    kernels.min_max_row(picture.Row(y), picture.width, mins, maxs);

  LevelsTables tables;
  for (int k = 0; k < 3; ++k) tables.minimum[k] = mins[k], tables.maximum[k] = maxs[k];
  // active is false only when every channel already spans 0..255, and ApplyLevels then returns at
  // once; for an empty picture mins stay 255 and maxs 0, so each channel counts as flat below.
  tables.active = !(mins[0] == 0 && mins[1] == 0 && mins[2] == 0 && maxs[0] == 255 &&
                    maxs[1] == 255 && maxs[2] == 255);
  for (int k = 0; k < 3; ++k) {
    auto& table = tables.channel[k];
    const int lo = mins[k], hi = maxs[k];
    for (int v = 0; v < 256; ++v) {
      if (hi <= lo) {
        table[v] = static_cast<std::uint8_t>(v);  // a flat channel keeps its value
      } else {
        // Values outside lo..hi do not occur in the picture; they are pinned.
        const int clamped = std::clamp(v, lo, hi);
        // With lo 20 and hi 120, v 70 gives 50 * 255 / 100 = 127, and v 10 is pinned to 20 and
        // gives 0.
        table[v] = static_cast<std::uint8_t>((clamped - lo) * 255 / (hi - lo));
      }
    }
  }
  return tables;
}

PixelTables IdentityTables() {
  PixelTables tables;
  for (auto& table : tables) {
    for (int v = 0; v < 256; ++v) table[v] = static_cast<std::uint8_t>(v);
  }
  return tables;
}

void ApplyPixelTables(PictureView picture, const PixelTables& tables) {
  const std::uint8_t* t0 = tables[0].data();
  const std::uint8_t* t1 = tables[1].data();
  const std::uint8_t* t2 = tables[2].data();
  const std::uint8_t* t3 = tables[3].data();
  const int bytes = picture.width * 4;
  for (int y = 0; y < picture.height; ++y) {
    std::uint8_t* p = picture.Row(y);
    // Byte by byte: cheaper than taking a pixel word apart.
    for (int i = 0; i < bytes; i += 4) {
      p[i] = t0[p[i]];
      p[i + 1] = t1[p[i + 1]];
      p[i + 2] = t2[p[i + 2]];
      p[i + 3] = t3[p[i + 3]];
    }
  }
}

void ApplyLevels(PictureView picture, const LevelsTables& levels, SimdLevel level) {
  if (!levels.active) return;
  // Starts as the identity (low 0, scale 65536), so the fourth byte and any channel with a range
  // of 0 or less pass through unchanged.
  adjust_detail::LevelsMapping mapping{
      {levels.channel[0].data(), levels.channel[1].data(), levels.channel[2].data()},
      {0, 0, 0, 0},
      {65536, 65536, 65536, 65536}};
  for (int k = 0; k < 3; ++k) {
    const int range = levels.maximum[k] - levels.minimum[k];
    if (range <= 0) continue;
    mapping.low[k] = levels.minimum[k];
    // Rounds 255 * 65536 / range up by adding range - 1 before dividing; range 100 gives 167117,
    // and range 255 gives exactly 65536.
    mapping.scale[k] = static_cast<std::uint32_t>(
        (255u * 65536u + static_cast<unsigned>(range) - 1) / static_cast<unsigned>(range));
  }
  const auto& kernels = AdjustKernelsFor(level);
  for (int y = 0; y < picture.height; ++y)
    kernels.levels_row(picture.Row(y), picture.width, mapping);
}

void AutoLevels(PictureView picture, SimdLevel level) {
  ApplyLevels(picture, MeasureLevels(picture, level), level);
}

void FlipFlop(PictureView picture, bool flip, bool flop, SimdLevel level) {
  // With one flag or neither set, the separate passes do the work; with neither, the picture is
  // left alone.
  if (!(flip && flop)) {
    if (flip) Flip(picture, level);
    if (flop) Flop(picture);
    return;
  }
  // Both: the picture turned half round, each pixel swapped with its
  // opposite in one pass.
  const auto& kernels = AdjustKernelsFor(level);
  int top = 0, bottom = picture.height - 1;
  for (; top < bottom; ++top, --bottom)
    kernels.turn_rows(picture.Row(top), picture.Row(bottom), picture.width);
  // An odd height leaves a middle row with no partner, and mirroring it in place completes the
  // half turn; with height 0, bottom starts at -1 and nothing runs.
  if (top == bottom) kernels.flip_row(picture.Row(top), picture.width);
}

std::array<std::uint8_t, 256> GammaTable(int slide) {
  // Clamping keeps gamma within 0.05..2, so 1 / gamma is defined; slide 20 gives gamma 1 and the
  // identity, and slide 10 gives exponent 2, turning 128 into 255 * (128 / 255)^2 ≈ 64.25, stored
  // as 64.
  slide = std::clamp(slide, 1, 40);
  const long double gamma = static_cast<long double>(slide) / 20.0L;
  std::array<std::uint8_t, 256> table{};
  table[0] = 0;
  for (int i = 1; i < 256; ++i) {
    const long double value = 255.0L * std::pow(static_cast<long double>(i) / 255.0L, 1.0L / gamma);
    // nearbyint: halfway values go to the even neighbour.
    const long double rounded = std::nearbyint(value);
    // The clamp keeps the rounded value within the byte range before the narrowing cast.
    table[i] = static_cast<std::uint8_t>(std::clamp(rounded, 0.0L, 255.0L));
  }
  return table;
}

void ApplyGamma(PictureView picture, const std::array<std::uint8_t, 256>& table) {
  PixelTables tables;
  // The same table goes into all four positions, so the fourth byte is mapped too.
  tables.fill(table);
  ApplyPixelTables(picture, tables);
}

void GammaPairs::Build(const std::array<std::uint8_t, 256>& table) {
  m_table = table;
  // 65536 entries of 16 bits make 128 KiB; resizing to the same size on later calls keeps the
  // allocation.
  m_pairs.resize(65536);
  for (int hi = 0; hi < 256; ++hi) {
    // Row hi holds every pair with that high byte, so entry hi * 256 + lo is table[hi] << 8 |
    // table[lo].
    std::uint16_t* row = m_pairs.data() + hi * 256;
    const auto high = static_cast<std::uint16_t>(table[hi] << 8);
    for (int lo = 0; lo < 256; ++lo) row[lo] = static_cast<std::uint16_t>(high | table[lo]);
  }
}

void GammaPairs::Apply(PictureView picture, SimdLevel level) const {
  const auto& kernels = AdjustKernelsFor(level);
  for (int y = 0; y < picture.height; ++y) {
    // Both forms go to the kernel, and the level's gamma_row decides whether it reads the 256-byte
    // table or the pair table.
    kernels.gamma_row(picture.Row(y), picture.width, m_table.data(), m_pairs.data());
  }
}

void SharpenRow(PictureView picture, int y, int distance, SimdLevel level) {
  const int d = std::clamp(distance, 0, 10);
  if (d == 0 || y < 0 || y >= picture.height || picture.width <= 0) return;
  // Rows are clamped, so with d 3, row 1 reads rows 0 and 4, while row 0 reads itself as up and
  // takes the scalar path.
  const int up = std::max(y - d, 0);
  const int down = std::min(y + d, picture.height - 1);
  // The first and last rows may read themselves (their neighbour row is
  // clamped onto them), so their bytes go strictly in order at every level.
  // Elsewhere a row reads only other rows, so its pixels can be made in any
  // order (and many at a time); the scalar kernel still goes in order.
  if (up == y || down == y) {
    adjust_detail::SharpenRowScalar(picture.Row(y), picture.Row(up), picture.Row(down),
                                    picture.width, d);
  } else {
    AdjustKernelsFor(level).sharpen_row(picture.Row(y), picture.Row(up), picture.Row(down),
                                        picture.width, d);
  }
}

void Sharpen(PictureView picture, int distance, SimdLevel level) {
  // Runs top to bottom, so each row reads the rows above it already sharpened and the rows below
  // still original, as SharpenRow requires.
  for (int y = 0; y < picture.height; ++y) SharpenRow(picture, y, distance, level);
}

void FillBlack(PictureView picture) {
  // The row length is computed in size_t before it is passed to memset.
  const std::size_t bytes = static_cast<std::size_t>(picture.width) * 4;
  for (int y = 0; y < picture.height; ++y) std::memset(picture.Row(y), 0, bytes);
}

}  // namespace wq
