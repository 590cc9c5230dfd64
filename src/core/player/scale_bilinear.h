#pragma once
// ScaleBilinear: bilinear scaling of a 4-byte-pixel picture in 16.16 fixed
// point. The value of each colour byte is the exact bilinear blend of the four
// neighbouring source pixels with 16-bit fractional weights, truncated:
//
//   step_x = ((sw - 1) * 65536) / tw          step_y = ((sh - 1) * 65536) / th
//   X = x * step_x, c = X >> 16, fx = X & 0xFFFF   (second column c + 1)
//   Y = y * step_y, r = Y >> 16, fy = Y & 0xFFFF   (second row r + 1, or r on
//                                                   the last source row)
//   T = S[r][c] * (65536 - fx) + S[r][c+1] * fx          (16.16, exact)
//   B = S[r2][c] * (65536 - fx) + S[r2][c+1] * fx
//   value = (T * (65536 - fy) + B * fy) >> 32
//
// The fourth byte of every target pixel is left as it was. The scalar
// reference and the SIMD paths give the same bytes.

#include <cstdint>
#include <vector>

#include "core/platform/simd.h"
#include "core/player/scale_bilinear_kernels.h"
#include "core/player/surface.h"

namespace wq {

/// The scalar reference of ScaleBilinear: scales `source` into `target`.
/// An empty target is left alone; an empty source with a non-empty target
/// is refused with std::invalid_argument.
void ScaleBilinearReference(ConstPictureView source, PictureView target);

/// ScaleBilinear with kernels of one instruction-set level. Keeps its column
/// tables and row buffers between calls and rebuilds them only when the
/// source or target size changes, so repeated scaling allocates nothing.
class BilinearScaler {
 public:
  /// Kernels of the level DetectSimd() chose.
  BilinearScaler();
  /// Kernels of `level`, lowered as UsableSimdLevel says; Level() tells the
  /// one that runs.
  explicit BilinearScaler(SimdLevel level);

  /// Scales `source` into `target`, byte for byte as ScaleBilinearReference.
  void Scale(ConstPictureView source, PictureView target);

  SimdLevel Level() const { return m_level; }

 private:
  void Plan(int sw, int sh, int tw, int th);
  const scale_detail::RowKernels& Kernels() const;

  SimdLevel m_level;
  const scale_detail::RowKernels* m_kernels;
  int m_sw = -1, m_sh = -1, m_tw = -1, m_th = -1;
  // Per target column: left source column and fraction (plus the kernels'
  // own tables), built once per size.
  scale_detail::ColumnPlan m_columns;
  // Two horizontally blended source rows (top and bottom) and the pair made
  // from them for the vertical blend (biased top and difference), 4 int32 a
  // target pixel each.
  std::vector<std::int32_t> m_row_buffers;
  std::size_t m_buffer_lanes = 0;  // lanes of each of the four buffers
};

/// Scales `source` into `target` with the best kernels this CPU has
/// (builds its tables on every call; keep a BilinearScaler to avoid that).
void ScaleBilinear(ConstPictureView source, PictureView target);

}  // namespace wq
