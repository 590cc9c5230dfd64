// SSE2 row kernels of the adjustments.
#include <emmintrin.h>

#include <algorithm>

#include "core/player/adjustments_kernels.h"

namespace wq::adjust_detail {
namespace {

// Unaligned 16-byte (four-pixel) access, so no kernel here depends on 16-byte alignment of a row
// or a pixel offset.
inline __m128i LoadU(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void StoreU(std::uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

void FlipRowSse2(std::uint8_t* row, int width) {
  int l = 0, r = width;  // pixels [l, r) are still to be mirrored
  // Two four-pixel blocks trade places only while at least 8 pixels remain, so they never overlap;
  // with width 10 one pass swaps pixels 0..3 with 6..9 and leaves l = 4, r = 6.
  for (; r - l >= 8; l += 4, r -= 4) {
    // _MM_SHUFFLE(0, 1, 2, 3) reverses the four 32-bit lanes, so each block's pixels come out in
    // mirrored order while the bytes inside a pixel keep theirs.
    const __m128i a = _mm_shuffle_epi32(LoadU(row + l * 4), _MM_SHUFFLE(0, 1, 2, 3));
    const __m128i b = _mm_shuffle_epi32(LoadU(row + (r - 4) * 4), _MM_SHUFFLE(0, 1, 2, 3));
    StoreU(row + l * 4, b);
    StoreU(row + (r - 4) * 4, a);
  }
  // Fewer than 8 pixels remain in the middle; with width below 8 the scalar flip mirrors the whole
  // row.
  FlipRowScalar(row + l * 4, r - l);
}

void TurnRowsSse2(std::uint8_t* a, std::uint8_t* b, int width) {
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    std::uint8_t* p = a + x * 4;
    // Pixel x of row a trades with pixel width - 1 - x of row b; with width 6 and x = 0, a's
    // pixels 0..3 trade with b's pixels 5..2, put in order by the lane shuffle.
    std::uint8_t* q = b + (width - 4 - x) * 4;
    const __m128i u = LoadU(p), v = LoadU(q);
    StoreU(p, _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)));
    StoreU(q, _mm_shuffle_epi32(u, _MM_SHUFFLE(0, 1, 2, 3)));
  }
  // The scalar routine continues from pixel x, the first one the vector loop did not reach.
  TurnRowsScalar(a, b, width, x);
}

// ((v - low) * scale) >> 16 per byte with scale split into 16-bit halves:
// (v - low) * (scale >> 16) + (((v - low) * (scale & 0xFFFF)) >> 16).
inline __m128i LevelsHalf(__m128i v, __m128i low, __m128i high_scale, __m128i low_scale) {
  const __m128i m = _mm_sub_epi16(v, low);
  return _mm_add_epi16(_mm_mullo_epi16(m, high_scale), _mm_mulhi_epu16(m, low_scale));
}

void LevelsRowSse2(std::uint8_t* row, int width, const LevelsMapping& levels) {
  // Repeats four 16-bit lanes a, b, c, d in both 64-bit halves, matching two pixels once their
  // bytes are widened, so lane k always meets channel k's parameter.
  const auto pattern = [](int a, int b, int c, int d) {
    return _mm_set1_epi64x(static_cast<long long>(static_cast<std::uint64_t>(a & 0xFFFF) |
                                                  (static_cast<std::uint64_t>(b & 0xFFFF) << 16) |
                                                  (static_cast<std::uint64_t>(c & 0xFFFF) << 32) |
                                                  (static_cast<std::uint64_t>(d & 0xFFFF) << 48)));
  };
  const __m128i low = pattern(levels.low[0], levels.low[1], levels.low[2], levels.low[3]);
  // With scale 0x18000 the halves are 1 and 0x8000, and a difference of 100 gives 100 * 1 + ((100
  // * 0x8000) >> 16) = 150, the same as (100 * 0x18000) >> 16.
  const __m128i high_scale =
      pattern(static_cast<int>(levels.scale[0] >> 16), static_cast<int>(levels.scale[1] >> 16),
              static_cast<int>(levels.scale[2] >> 16), static_cast<int>(levels.scale[3] >> 16));
  const __m128i low_scale =
      pattern(static_cast<int>(levels.scale[0]), static_cast<int>(levels.scale[1]),
              static_cast<int>(levels.scale[2]), static_cast<int>(levels.scale[3]));
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    std::uint8_t* p = row + x * 4;
    const __m128i v = LoadU(p);
    // Unpacking against zero widens pixels 0..1 (low) and 2..3 (high) to 16-bit lanes; packus then
    // saturates each signed 16-bit result into 0..255.
    const __m128i a = LevelsHalf(_mm_unpacklo_epi8(v, zero), low, high_scale, low_scale);
    const __m128i b = LevelsHalf(_mm_unpackhi_epi8(v, zero), low, high_scale, low_scale);
    StoreU(p, _mm_packus_epi16(a, b));
  }
  // The width % 4 leftover pixels go through the plain arithmetic path with the same mapping.
  LevelsSpanArithmetic(row + x * 4, width - x, levels);
}

void MinMaxRowSse2(const std::uint8_t* row, int width, std::uint8_t* mins, std::uint8_t* maxs) {
  // Starting at the identities of min and max means a row narrower than 4 pixels leaves mins and
  // maxs unchanged when merged below.
  __m128i lo = _mm_set1_epi8(static_cast<char>(0xFF));
  __m128i hi = _mm_setzero_si128();
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const __m128i v = LoadU(row + x * 4);
    lo = _mm_min_epu8(lo, v);
    hi = _mm_max_epu8(hi, v);
  }
  // Swapping 64-bit halves and then neighbouring 32-bit lanes folds the four lanes, so every lane
  // ends with the per-byte extreme over all pixels seen.
  lo = _mm_min_epu8(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(1, 0, 3, 2)));
  lo = _mm_min_epu8(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(2, 3, 0, 1)));
  hi = _mm_max_epu8(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(1, 0, 3, 2)));
  hi = _mm_max_epu8(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(2, 3, 0, 1)));
  const unsigned l = static_cast<unsigned>(_mm_cvtsi128_si32(lo));
  const unsigned h = static_cast<unsigned>(_mm_cvtsi128_si32(hi));
  // Only the first three bytes of a pixel are merged and the fourth is ignored; mins and maxs
  // accumulate, so values the caller brought in from earlier rows are kept.
  for (int k = 0; k < 3; ++k) {
    mins[k] = std::min(mins[k], static_cast<std::uint8_t>(l >> (8 * k)));
    maxs[k] = std::max(maxs[k], static_cast<std::uint8_t>(h >> (8 * k)));
  }
  MinMaxRowScalar(row + x * 4, width - x, mins, maxs);
}

// 10 P - UL - UR - DL - DR for 8 bytes widened to 16 bits, then / 6 with the
// multiply-high by 10923 (exact for 0..2550), negatives to 0.
inline __m128i SharpenHalf(__m128i p, __m128i ul, __m128i ur, __m128i dl, __m128i dr) {
  // 10 P is built as 8 P + 2 P; 10 * 255 = 2550 and 10 P minus the sum stays within -1020..2550,
  // so the 16-bit lanes cannot overflow.
  const __m128i ten_p = _mm_add_epi16(_mm_slli_epi16(p, 3), _mm_slli_epi16(p, 1));
  const __m128i sum = _mm_add_epi16(_mm_add_epi16(ul, ur), _mm_add_epi16(dl, dr));
  const __m128i v = _mm_max_epi16(_mm_sub_epi16(ten_p, sum), _mm_setzero_si128());
  // With P = 100 and four neighbours of 100, 1000 - 400 = 600 and (600 * 10923) >> 16 = 100;
  // results above 255 are saturated later by packus.
  return _mm_mulhi_epu16(v, _mm_set1_epi16(10923));
}

void SharpenRowSse2(std::uint8_t* row, const std::uint8_t* up, const std::uint8_t* down, int width,
                    int d) {
  // Pixels d .. width - 1 - d read no clamped column.
  const int from = std::min(d, width);
  // to is never below from, so when width < 2 d the vector loop makes no pass; width 10 and d 2
  // give scalar pixels 0..1, one vector pass over 2..5, then scalar 6..9.
  const int to = std::max(from, width - d);
  SharpenSpanScalar(row, up, down, width, d, 0, from);
  const __m128i zero = _mm_setzero_si128();
  // Mask of each pixel's fourth byte, which the store takes from the original pixel, so only the
  // first three channels are sharpened.
  const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // Byte offset of the diagonal neighbours d pixels to the left and right in the rows above and
  // below.
  const int off = d * 4;
  int x = from;
  for (; x + 4 <= to; x += 4) {
    const int i = x * 4;
    const __m128i p = LoadU(row + i);
    const __m128i ul = LoadU(up + i - off), ur = LoadU(up + i + off);
    const __m128i dl = LoadU(down + i - off), dr = LoadU(down + i + off);
    const __m128i low = SharpenHalf(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(ul, zero),
                                    _mm_unpacklo_epi8(ur, zero), _mm_unpacklo_epi8(dl, zero),
                                    _mm_unpacklo_epi8(dr, zero));
    const __m128i high = SharpenHalf(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(ul, zero),
                                     _mm_unpackhi_epi8(ur, zero), _mm_unpackhi_epi8(dl, zero),
                                     _mm_unpackhi_epi8(dr, zero));
    const __m128i result = _mm_packus_epi16(low, high);
    StoreU(row + i, _mm_or_si128(_mm_andnot_si128(fourth, result), _mm_and_si128(fourth, p)));
  }
  // The scalar tail covers the pixels the vector steps left short of to, plus the right edge,
  // whose neighbours would be clamped.
  SharpenSpanScalar(row, up, down, width, d, x, width);
}

}  // namespace

// Gamma keeps the byte-pair lookups: SSE2 has no byte permute.
void SetSse2AdjustKernels(AdjustKernels& kernels) {
  // Only these five entries are assigned; every other entry keeps whatever it held before the
  // call.
  kernels.flip_row = FlipRowSse2;
  kernels.turn_rows = TurnRowsSse2;
  kernels.levels_row = LevelsRowSse2;
  kernels.min_max_row = MinMaxRowSse2;
  kernels.sharpen_row = SharpenRowSse2;
}

}  // namespace wq::adjust_detail
