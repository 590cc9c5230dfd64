#pragma once
// Row kernels behind the adjustments (scalar reference and SIMD paths).

#include <cstdint>

namespace wq::adjust_detail {

/// The automatic levels as arithmetic, per byte of a pixel (the fourth byte
/// and flat channels get low 0 and scale 65536, which keeps them):
/// value = ((v - low) * scale) >> 16. With scale = ceil(255 * 65536 / range)
/// this equals (v - low) * 255 / range for every v in low..low + range.
struct LevelsArithmetic {
  std::uint8_t low[4];
  std::uint32_t scale[4];
};

struct AdjustKernels {
  /// Mirrors `width` pixels of `row` left to right.
  void (*flip_row)(std::uint8_t* row, int width);
  /// Turns two different rows: a becomes b mirrored and b becomes a mirrored.
  void (*turn_rows)(std::uint8_t* a, std::uint8_t* b, int width);
  /// The automatic levels of `width` pixels of `row`.
  void (*levels_row)(std::uint8_t* row, int width, const LevelsArithmetic& levels);
  /// Lowers mins[k] and raises maxs[k] (k = blue, green, red) over the row.
  void (*min_max_row)(const std::uint8_t* row, int width, std::uint8_t* mins, std::uint8_t* maxs);
  /// Sharpens row `row` in place from rows `up` and `down`, which are other
  /// rows than `row` (so the pixels of the row do not depend on each other).
  void (*sharpen_row)(std::uint8_t* row, const std::uint8_t* up, const std::uint8_t* down, int width, int d);
};

/// Whether the CPU can run LookupBytesVbmi (AVX-512 VBMI).
bool CpuHasByteLookup();
/// bytes[i] = table[bytes[i]] for `count` bytes (AVX-512 VBMI).
void LookupBytesVbmi(std::uint8_t* bytes, int count, const std::uint8_t* table);

AdjustKernels ScalarAdjustKernels();
AdjustKernels Sse2AdjustKernels();
AdjustKernels Avx2AdjustKernels();

void FlipRowScalar(std::uint8_t* row, int width);
/// turn_rows for pixels [from, width) of `a` and the mirrored ones of `b`.
void TurnRowsScalar(std::uint8_t* a, std::uint8_t* b, int width, int from);
void LevelsRowScalar(std::uint8_t* row, int width, const LevelsArithmetic& levels);
void MinMaxRowScalar(const std::uint8_t* row, int width, std::uint8_t* mins, std::uint8_t* maxs);
/// One colour byte of the sharpening: (10 P - sum) / 6 truncated toward zero,
/// limited to 0..255.
inline std::uint8_t SharpenByte(int p, int ul, int ur, int dl, int dr) {
  const int v = (10 * p - ul - ur - dl - dr) / 6;
  return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
/// Sharpens pixels [from, to) of a row whose neighbour rows differ from it.
void SharpenSpanScalar(std::uint8_t* row, const std::uint8_t* up, const std::uint8_t* down, int width, int d,
                       int from, int to);
void SharpenRowScalar(std::uint8_t* row, const std::uint8_t* up, const std::uint8_t* down, int width, int d);

}  // namespace wq::adjust_detail
