/*
 * Scales 4-byte-pixel pictures bilinearly in 16.16 fixed point, both as a scalar reference and
 * through BilinearScaler. Scale checks the views and lets Plan rebuild the column tables and
 * aligned row buffers only on a size change. It then blends the two needed source rows
 * horizontally into int32 buffers and hands each run of target rows sharing that pair to one
 * vertical call. The scalar kernels here start every kernel set and finish the pixels after the
 * SIMD groups.
 */
#include "core/player/scale_bilinear.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/player/scale_bilinear_kernels.h"

namespace wq {
namespace {

// An empty target passes with any source; otherwise both views need pixels, and each stride needs
// at least 4 bytes a pixel.
void CheckViews(ConstPictureView source, PictureView target) {
  if (target.width <= 0 || target.height <= 0) return;
  if (source.pixels == nullptr || source.width <= 0 || source.height <= 0) {
    throw std::invalid_argument("ScaleBilinear: empty source picture");
  }
  if (target.pixels == nullptr)
    throw std::invalid_argument("ScaleBilinear: target picture without pixels");
  if (source.stride < source.width * 4 || target.stride < target.width * 4) {
    throw std::invalid_argument("ScaleBilinear: row stride shorter than the row");
  }
}

// Callers pass a positive target_size. The last target index maps below sw - 1, so c + 1 stays in
// the row. Example: sw 3 and tw 4 give 32768; x 3 then gives c 1 and fx 32768.
std::int64_t Step(int source_size, int target_size) {
  return (static_cast<std::int64_t>(source_size - 1) * 65536) / target_size;
}

}  // namespace

void ScaleBilinearReference(ConstPictureView source, PictureView target) {
  CheckViews(source, target);
  if (target.width <= 0 || target.height <= 0) return;
  const std::int64_t step_x = Step(source.width, target.width);
  const std::int64_t step_y = Step(source.height, target.height);
  for (int y = 0; y < target.height; ++y) {
    const std::int64_t sy = y * step_y;
    const int r = static_cast<int>(sy >> 16);
    const std::uint64_t fy = static_cast<std::uint64_t>(sy & 0xFFFF);
    const int r2 = r + 1 < source.height ? r + 1 : r;
    const std::uint8_t* top = source.Row(r);
    const std::uint8_t* bottom = source.Row(r2);
    std::uint8_t* out = target.Row(y);
    for (int x = 0; x < target.width; ++x) {
      const std::int64_t sx = x * step_x;
      const int c = static_cast<int>(sx >> 16);
      const std::uint64_t fx = static_cast<std::uint64_t>(sx & 0xFFFF);
      // Only a one-pixel-wide source has no column right of c.
      const int c2 = c + 1 < source.width ? c + 1 : c;
      for (int k = 0; k < 3; ++k) {
        // The weights sum to 65536, so t and b are exact 16.16 values below 2^24, and >> 32
        // truncates both fractions. Byte 3 is never written.
        const std::uint64_t t = top[c * 4 + k] * (65536 - fx) + top[c2 * 4 + k] * fx;
        const std::uint64_t b = bottom[c * 4 + k] * (65536 - fx) + bottom[c2 * 4 + k] * fx;
        out[x * 4 + k] = static_cast<std::uint8_t>((t * (65536 - fy) + b * fy) >> 32);
      }
    }
  }
}

BilinearScaler::BilinearScaler() : BilinearScaler(DetectSimd()) {}

// m_level is declared before m_kernels, so it is lowered before the table lookup reads it.
BilinearScaler::BilinearScaler(SimdLevel level)
    : m_level(UsableSimdLevel(level)), m_kernels(&scale_detail::RowKernelsFor(m_level)) {}

void BilinearScaler::Plan(int sw, int sh, int tw, int th) {
  if (sw == m_sw && sh == m_sh && tw == m_tw && th == m_th) return;
  m_sw = sw;
  m_sh = sh;
  m_tw = tw;
  m_th = th;
  m_columns.source_width = sw;
  m_columns.column.assign(static_cast<std::size_t>(tw), 0);
  m_columns.fraction.assign(static_cast<std::size_t>(tw), 0);
  const std::int64_t step_x = Step(sw, tw);
  for (int x = 0; x < tw; ++x) {
    const std::int64_t sx = x * step_x;
    m_columns.column[x] = static_cast<std::int32_t>(sx >> 16);
    m_columns.fraction[x] = static_cast<std::int32_t>(sx & 0xFFFF);
  }
  // Cleared so that a prepare which leaves it empty keeps no tables of the previous size.
  m_columns.extra.clear();
  // Kernels() reads m_sw, which was just set, so a one-pixel-wide source gets its own prepare.
  Kernels().prepare(m_columns);
  // Two buffers of tw pixels x 4 lanes, the blended upper and lower rows;
  // each on a 64-byte boundary so that no vector load of a kernel group
  // splits a cache line.
  m_buffer_lanes = (static_cast<std::size_t>(tw) * 4 + 15) & ~std::size_t{15};
  // The 16 spare lanes let Scale move the start forward by up to 15 lanes to reach alignment.
  m_row_buffers.assign(m_buffer_lanes * 2 + 16, 0);
}

const scale_detail::RowKernels& BilinearScaler::Kernels() const {
  // A one-pixel-wide source has no second column to read.
  return m_sw >= 2 ? *m_kernels : scale_detail::SingleColumnRowKernels();
}

void BilinearScaler::Scale(ConstPictureView source, PictureView target) {
  CheckViews(source, target);
  if (target.width <= 0 || target.height <= 0) return;
  const int sw = source.width, sh = source.height, tw = target.width, th = target.height;
  Plan(sw, sh, tw, th);
  const scale_detail::RowKernels& kernels = Kernels();

  const std::size_t lanes = m_buffer_lanes;
  const auto address = reinterpret_cast<std::uintptr_t>(m_row_buffers.data());
  // The shift is whole lanes since the vector holds int32: an address 40 bytes past a 64-byte
  // boundary moves 24 bytes, which is 6 lanes.
  std::int32_t* upper =
      m_row_buffers.data() + ((64 - (address & 63)) & 63) / 4;  // blended source row `upper_row`
  std::int32_t* lower = upper + lanes;                          // blended source row `lower_row`
  // The buffers hold rows of the previous picture: start afresh.
  int upper_row = -1, lower_row = -1;

  const std::int64_t step_y = Step(sh, th);
  for (int y = 0; y < th; ++y) {
    const std::int64_t sy = y * step_y;
    const int r = static_cast<int>(sy >> 16);
    const int fy = static_cast<int>(sy & 0xFFFF);
    // Only a one-row source has no row below r.
    const int r2 = r + 1 < sh ? r + 1 : r;
    // Enlargement gives runs of target rows on the same pair, and those rows skip the horizontal
    // stage.
    if (r != upper_row || r2 != lower_row) {
      if (r == lower_row) {
        // Moving down by one source row: the old lower row is the new upper.
        std::swap(upper, lower);
      } else {
        kernels.horizontal(source.Row(r), m_columns, tw, upper);
      }
      kernels.horizontal(source.Row(r2), m_columns, tw, lower);
      upper_row = r;
      lower_row = r2;
    }
    // The target rows after y that read the same pair are made in one pass.
    int fys[scale_detail::kMaxPairRows] = {fy};
    std::uint8_t* rows[scale_detail::kMaxPairRows] = {target.Row(y)};
    int n = 1;
    // r2 follows from r, so an equal Y >> 16 means the same pair; the run stops at kMaxPairRows or
    // at the last target row.
    for (std::int64_t next = sy + step_y;
         n < scale_detail::kMaxPairRows && y + n < th && (next >> 16) == r; next += step_y, ++n) {
      fys[n] = static_cast<int>(next & 0xFFFF);
      rows[n] = target.Row(y + n);
    }
    kernels.vertical_rows(upper, lower, fys, n, tw, rows);
    // Together with the loop's ++y, this moves past all n rows just made.
    y += n - 1;
  }
}

void ScaleBilinear(ConstPictureView source, PictureView target) {
  BilinearScaler scaler;
  scaler.Scale(source, target);
}

namespace scale_detail {

// Writes out at absolute x and reads p[k + 4], the right neighbour, so it needs sw >= 2. Bytes 10
// and 20 with fx 32768 give 983040, which is 15 in 16.16.
void HorizontalScalar(const std::uint8_t* src_row, const ColumnPlan& plan, int from, int to,
                      std::int32_t* out) {
  for (int x = from; x < to; ++x) {
    const std::uint8_t* p = src_row + plan.column[x] * 4;
    const int fx = plan.fraction[x];
    for (int k = 0; k < 4; ++k) out[x * 4 + k] = p[k] * 65536 + (p[k + 4] - p[k]) * fx;
  }
}

void VerticalRowsScalar(const std::int32_t* upper, const std::int32_t* lower, const int* fy,
                        int rows, int count, std::uint8_t* const* dst) {
  for (int x = 0; x < count; ++x) {
    for (int k = 0; k < 3; ++k) {
      const int i = x * 4 + k;
      // d -65537 splits into dh -2 and dl 65535; the sum below then equals upper + dh*fy +
      // floor(dl*fy / 65536).
      const std::int32_t d = lower[i] - upper[i];
      const std::int32_t dh = d >> 16;  // >> on a negative: floor
      const std::uint32_t dl = static_cast<std::uint32_t>(d) & 0xFFFFu;
      const std::int32_t top_biased = upper[i] + dh * 32768;
      for (int r = 0; r < rows; ++r) {
        const std::int32_t low =
            static_cast<std::int32_t>((dl * static_cast<std::uint32_t>(fy[r])) >> 16);
        dst[r][i] = static_cast<std::uint8_t>((top_biased + dh * (fy[r] - 32768) + low) >> 16);
      }
    }
  }
}

namespace {

void PrepareNothing(ColumnPlan&) {}

void HorizontalInOrder(const std::uint8_t* src_row, const ColumnPlan& plan, int count,
                       std::int32_t* out) {
  HorizontalScalar(src_row, plan, 0, count, out);
}

// A one-pixel-wide source: every fraction is 0 and the pixel is its own
// right neighbour, so H is the pixel itself.
void HorizontalSingleColumn(const std::uint8_t* src_row, const ColumnPlan&, int count,
                            std::int32_t* out) {
  for (int x = 0; x < count; ++x) {
    for (int k = 0; k < 4; ++k) out[x * 4 + k] = src_row[k] * 65536;
  }
}

}  // namespace

void SetScalarRowKernels(RowKernels& kernels) {
  // All three entries are set here; each SIMD level then overwrites the ones it has.
  kernels.prepare = PrepareNothing;
  kernels.horizontal = HorizontalInOrder;
  kernels.vertical_rows = VerticalRowsScalar;
}

const RowKernels& SingleColumnRowKernels() {
  static const RowKernels kernels = {PrepareNothing, HorizontalSingleColumn, VerticalRowsScalar};
  return kernels;
}

}  // namespace scale_detail
}  // namespace wq
