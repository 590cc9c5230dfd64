#pragma once
// Row kernels behind the adjustments: one table per instruction-set level,
// the scalar reference and the SIMD paths giving the same bytes.

#include <cstdint>

#include "core/platform/simd.h"

namespace wq::adjust_detail {

/// The automatic levels measured on a picture, in the two forms the row
/// kernels use: the tables (blue, green, red), which the scalar reference
/// looks bytes up in, and arithmetic per byte of a pixel (the fourth byte and
/// flat channels get low 0 and scale 65536, which keeps them):
/// value = ((v - low) * scale) >> 16. With scale = ceil(255 * 65536 / range)
/// this equals (v - low) * 255 / range for every v in low..low + range.
struct LevelsMapping {
  const std::uint8_t* table[3];
  std::uint8_t low[4];
  std::uint32_t scale[4];
};

struct AdjustKernels {
  /// Mirrors `width` pixels of `row` left to right.
  void (*flip_row)(std::uint8_t* row, int width);
  /// Turns two different rows: a becomes b mirrored and b becomes a mirrored.
  void (*turn_rows)(std::uint8_t* a, std::uint8_t* b, int width);
  /// The automatic levels of `width` pixels of `row`.
  void (*levels_row)(std::uint8_t* row, int width, const LevelsMapping& levels);
  /// Lowers mins[k] and raises maxs[k] (k = blue, green, red) over the row.
  void (*min_max_row)(const std::uint8_t* row, int width, std::uint8_t* mins, std::uint8_t* maxs);
  /// Sharpens row `row` in place from rows `up` and `down`, which are other
  /// rows than `row` (so the pixels of the row do not depend on each other).
  void (*sharpen_row)(std::uint8_t* row, const std::uint8_t* up, const std::uint8_t* down,
                      int width, int d);
  /// Replaces every byte of `width` pixels of `row` by its entry in the
  /// gamma `table`; `pairs` holds table[hi] << 8 | table[lo] at hi << 8 | lo.
  void (*gamma_row)(std::uint8_t* row, int width, const std::uint8_t* table,
                    const std::uint16_t* pairs);
};

/// The kernels of `level` lowered as UsableSimdLevel says; the tables are
/// filled once, the first time any is asked for.
const AdjustKernels& AdjustKernelsFor(SimdLevel level);

/// Fills `kernels` for `level` (which this CPU must have): the scalar
/// reference first, then each instruction set up to `level` replaces the
/// entries it has.
void InitAdjustKernels(AdjustKernels& kernels, SimdLevel level);

// Each instruction set's file sets its own entries; called only once the CPU
// is known to have that set.
void SetScalarAdjustKernels(AdjustKernels& kernels);
#if WQ_ARCH_X86
void SetSse2AdjustKernels(AdjustKernels& kernels);
void SetAvx2AdjustKernels(AdjustKernels& kernels);
void SetVbmiAdjustKernels(AdjustKernels& kernels);
#endif

void FlipRowScalar(std::uint8_t* row, int width);
/// turn_rows for pixels [from, width) of `a` and the mirrored ones of `b`.
void TurnRowsScalar(std::uint8_t* a, std::uint8_t* b, int width, int from);
/// The levels arithmetic for `width` pixels (the SIMD kernels' last pixels).
void LevelsSpanArithmetic(std::uint8_t* row, int width, const LevelsMapping& levels);
void MinMaxRowScalar(const std::uint8_t* row, int width, std::uint8_t* mins, std::uint8_t* maxs);
/// One colour byte of the sharpening: (10 P - sum) / 6 truncated toward zero,
/// limited to 0..255.
inline std::uint8_t SharpenByte(int p, int ul, int ur, int dl, int dr) {
  const int v = (10 * p - ul - ur - dl - dr) / 6;
  return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
/// Sharpens pixels [from, to) of a row, byte by byte in order, each reading
/// its neighbours as they stand at that moment (so `up` or `down` may be the
/// row itself).
void SharpenSpanScalar(std::uint8_t* row, const std::uint8_t* up, const std::uint8_t* down,
                       int width, int d, int from, int to);
void SharpenRowScalar(std::uint8_t* row, const std::uint8_t* up, const std::uint8_t* down,
                      int width, int d);

}  // namespace wq::adjust_detail
