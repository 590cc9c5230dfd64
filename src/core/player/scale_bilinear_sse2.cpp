// SSE2 row kernels of BilinearScaler (see scale_bilinear_kernels.h for the
// arithmetic they reproduce). Row buffers are in pixel order.
#include <emmintrin.h>

#include "core/player/scale_bilinear_kernels.h"

namespace wq::scale_detail {
namespace {

// These are unaligned loads and stores, because the row buffers have no alignment guarantee.
inline __m128i Load(const std::int32_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(std::int32_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// extra: the weight word of every target pixel.
void PrepareSse2(ColumnPlan& plan) {
  plan.extra.resize(plan.fraction.size());
  for (std::size_t x = 0; x < plan.fraction.size(); ++x)
    plan.extra[x] = WeightWord(plan.fraction[x]);
}

void HorizontalSse2(const std::uint8_t* src_row, const ColumnPlan& plan, int count,
                    std::int32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const std::int32_t* column = plan.column.data();
  const std::int32_t* weights = plan.extra.data();
  int x = 0;
  for (; x + 2 <= count; x += 2) {
    // Reads eight bytes at source pixel column[x]: that pixel and its right neighbour, so both
    // must lie inside the row.
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src_row + column[x] * 4));
    const __m128i b =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src_row + column[x + 1] * 4));
    // Left pixels of both targets, then their right neighbours.
    const __m128i q = _mm_shuffle_epi32(_mm_unpacklo_epi64(a, b), _MM_SHUFFLE(3, 1, 2, 0));
    // After the shuffle, the low 8 bytes hold both left pixels and the high 8 hold both right
    // pixels. Widening to 16 bits leaves room for the difference and the doubled sum.
    const __m128i left = _mm_unpacklo_epi8(q, zero);
    const __m128i right = _mm_unpackhi_epi8(q, zero);
    const __m128i d = _mm_sub_epi16(right, left);
    const __m128i twice_sum = _mm_slli_epi16(_mm_add_epi16(left, right), 1);
    // Interleaving d with twice_sum pairs them per channel, so madd gives d times the weight
    // word's low 16 bits plus twice_sum times its high 16 bits: four 32-bit values per target
    // pixel.
    Store(out + x * 4,
          _mm_madd_epi16(_mm_unpacklo_epi16(d, twice_sum), _mm_set1_epi32(weights[x])));
    Store(out + x * 4 + 4,
          _mm_madd_epi16(_mm_unpackhi_epi16(d, twice_sum), _mm_set1_epi32(weights[x + 1])));
  }
  // The scalar kernel carries on from x, which covers the last target when count is odd.
  HorizontalScalar(src_row, plan, x, count, out);
}

// With the bias from VerticalRowsSse2 this yields (upper + diff*fy/65536) >> 16 when fy is below
// 65536.
inline __m128i Value(__m128i top_biased, __m128i diff, __m128i fy_high, __m128i fy_low) {
  const __m128i v = _mm_add_epi32(_mm_add_epi32(top_biased, _mm_madd_epi16(diff, fy_high)),
                                  _mm_mulhi_epu16(diff, fy_low));
  return _mm_srli_epi32(v, 16);
}

void VerticalRowsSse2(const std::int32_t* upper, const std::int32_t* lower, const int* fy, int rows,
                      int count, std::uint8_t* const* dst) {
  // rows must not exceed kMaxPairRows, the size of these arrays and of rest.
  __m128i fy_high[kMaxPairRows], fy_low[kMaxPairRows];
  for (int r = 0; r < rows; ++r) {
    // madd is signed, so fy is biased by -32768 to fit in 16 bits and multiplies only the top half
    // of each diff, since the word's low half is zero. t adds back 32768 times that top half.
    // Example: fy=16384, upper=100<<16, lower=200<<16 gives t=(100<<16)+100*32768; madd adds
    // -100*16384, and Value returns 125.
    fy_high[r] = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(fy[r] - 32768) << 16));
    fy_low[r] = _mm_set1_epi32(fy[r]);
  }
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const int i = x * 4;
    __m128i t[4], d[4];
    for (int j = 0; j < 4; ++j) {
      const __m128i u = Load(upper + i + 4 * j);
      d[j] = _mm_sub_epi32(Load(lower + i + 4 * j), u);
      // t and d are built once per four pixels and reused for every output row.
      t[j] = _mm_add_epi32(u, _mm_slli_epi32(_mm_srai_epi32(d[j], 16), 15));
    }
    for (int r = 0; r < rows; ++r) {
      const __m128i v0 = Value(t[0], d[0], fy_high[r], fy_low[r]),
                    v1 = Value(t[1], d[1], fy_high[r], fy_low[r]);
      const __m128i v2 = Value(t[2], d[2], fy_high[r], fy_low[r]),
                    v3 = Value(t[3], d[3], fy_high[r], fy_low[r]);
      // The signed and then unsigned saturating packs clamp each channel to 0..255 and leave 16
      // bytes, which is four pixels.
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v0, v1), _mm_packs_epi32(v2, v3));
      __m128i* out = reinterpret_cast<__m128i*>(dst[r] + i);
      const __m128i old = _mm_loadu_si128(out);
      // Only the three colour bytes are written; the fourth byte of each destination pixel keeps
      // its old value.
      _mm_storeu_si128(out,
                       _mm_or_si128(_mm_and_si128(bytes, colour), _mm_andnot_si128(colour, old)));
    }
  }
  std::uint8_t* rest[kMaxPairRows];
  for (int r = 0; r < rows; ++r) rest[r] = dst[r] + x * 4;
  // The scalar kernel does the remaining count % 4 pixels, with each destination pointer moved to
  // the same column.
  VerticalRowsScalar(upper + x * 4, lower + x * 4, fy, rows, count - x, rest);
}

}  // namespace

// The horizontal stage reads the tables its own prepare makes: they go together.
void SetSse2RowKernels(RowKernels& kernels) {
  kernels.prepare = PrepareSse2;
  kernels.horizontal = HorizontalSse2;
  kernels.vertical_rows = VerticalRowsSse2;
}

}  // namespace wq::scale_detail
