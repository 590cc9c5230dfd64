#pragma once
// Row kernels behind BilinearScaler. A target row is made in two stages:
//
//  horizontal: for one source row, H = P[c] * 65536 + (P[c+1] - P[c]) * fx
//              per target pixel and byte (a 16.16 value below 2^24), 4 int32
//              a pixel;
//  vertical:   value = (Htop + floor(D * fy / 65536)) >> 16 with
//              D = Hbottom - Htop.
//
// Since Htop is an integer, floor((Htop + D*fy/65536) / 65536) equals
// floor((Htop * 65536 + D * fy) / 2^32), the reference formula. With
// Dh = D >> 16 (signed, 9 bits) and Dl = D & 0xFFFF,
// floor(D*fy/65536) = Dh * fy + ((Dl * fy) >> 16), which 16-bit multiplies
// give exactly.
//
// Signed 16-bit multiply-adds take no factor above 32767, so a 16-bit
// fraction f enters as f - 32768 and the missing 32768 * a is added apart:
//  - horizontal: the pair (d, 2 (P[c] + P[c+1])) times (fx - 32768, 16384)
//    gives d*fx - 32768 d + 32768 (P[c] + P[c+1]) = P[c] * 65536 + d * fx;
//  - vertical: D read as the pair (Dl, Dh) times (0, fy - 32768) gives
//    Dh*fy - 32768 Dh; with Htop' = Htop + 32768 Dh, made once for all the
//    target rows of a source row pair,
//    value = (Htop' + madd(D, (0, fy - 32768)) + mulhi_u16(Dl, fy)) >> 16.
//
// A kernel set may keep the pixels of a row buffer in its own order within
// groups of pixels; the vertical stage works lane by lane and keeps any order.

#include <cstdint>
#include <vector>

#include "core/platform/simd.h"

namespace wq::scale_detail {

/// The weight word of fraction `f`: (f - 32768) low half, 16384 high half.
inline std::int32_t WeightWord(int f) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint16_t>(f - 32768)) | (16384u << 16));
}

/// What the horizontal stage knows about the target columns, built once per
/// size: the left source column and fraction of each target pixel, and a
/// kernel set's own tables.
struct ColumnPlan {
  int source_width = 0;
  std::vector<std::int32_t> column;    ///< left source column c
  std::vector<std::int32_t> fraction;  ///< fx, 0..65535
  std::vector<std::int32_t> extra;     ///< kernel-specific tables
};

/// Target rows a vertical_rows call makes at most.
inline constexpr int kMaxPairRows = 4;

struct RowKernels {
  /// Fills plan.extra (may leave it empty).
  void (*prepare)(ColumnPlan& plan);
  /// H for target pixels [0, count) of source row `src_row` (at most 4 lanes
  /// a pixel, in the kernel set's own order).
  void (*horizontal)(const std::uint8_t* src_row, const ColumnPlan& plan, int count,
                     std::int32_t* out);
  /// Writes the blue, green and red bytes of `count` pixels of `rows`
  /// (1..kMaxPairRows) target rows made from the same source row pair, one
  /// fraction fy each; the fourth bytes stay. Reads the pair once.
  /// The pair is the horizontal blends `upper` and `lower` of two source
  /// rows (d = lower - upper and upper + 32768 (d >> 16) are made once per
  /// call).
  void (*vertical_rows)(const std::int32_t* upper, const std::int32_t* lower, const int* fy,
                        int rows, int count, std::uint8_t* const* dst);
};

/// The row kernels of `level` lowered as UsableSimdLevel says; the tables
/// are filled once, the first time any is asked for.
const RowKernels& RowKernelsFor(SimdLevel level);
/// Kernels for a one-pixel-wide source (no column right of the first), at
/// every level.
const RowKernels& SingleColumnRowKernels();

/// Fills `kernels` for `level` (which this CPU must have): the scalar
/// reference first, then each instruction set up to `level` replaces the
/// entries it has.
void InitRowKernels(RowKernels& kernels, SimdLevel level);

// Each instruction set's file sets its own entries; called only once the CPU
// is known to have that set.
void SetScalarRowKernels(RowKernels& kernels);
#if WQ_ARCH_X86
void SetSse2RowKernels(RowKernels& kernels);
void SetAvx2RowKernels(RowKernels& kernels);
#endif

// Scalar pieces, in pixel order, that the SIMD kernels use for the pixels
// after their last whole group.
void HorizontalScalar(const std::uint8_t* src_row, const ColumnPlan& plan, int from, int to,
                      std::int32_t* out);
void VerticalRowsScalar(const std::int32_t* upper, const std::int32_t* lower, const int* fy,
                        int rows, int count, std::uint8_t* const* dst);

}  // namespace wq::scale_detail
