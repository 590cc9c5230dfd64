// AVX2 row kernels of the adjustments.
#include <immintrin.h>

#include <algorithm>

#include "core/player/adjustments_kernels.h"

namespace wq::adjust_detail {
namespace {

// Unaligned load, because pixel offsets such as x * 4 need not fall on 32-byte boundaries.
inline __m256i LoadU(const std::uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void StoreU(std::uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

void FlipRowAvx2(std::uint8_t* row, int width) {
  // Reversing the eight 32-bit lanes mirrors eight whole pixels at once.
  const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  int l = 0, r = width;  // pixels [l, r) are still to be mirrored
  // Each step swaps eight pixels from each end while at least 16 remain, so the two blocks never
  // overlap; width 20 takes one step and leaves pixels 8..11 to the scalar kernel.
  for (; r - l >= 16; l += 8, r -= 8) {
    const __m256i a = _mm256_permutevar8x32_epi32(LoadU(row + l * 4), reverse);
    const __m256i b = _mm256_permutevar8x32_epi32(LoadU(row + (r - 8) * 4), reverse);
    StoreU(row + l * 4, b);
    StoreU(row + (r - 8) * 4, a);
  }
  // FlipRowScalar on the middle span [l, r) mirrors what is left around the same centre.
  FlipRowScalar(row + l * 4, r - l);
}

void TurnRowsAvx2(std::uint8_t* a, std::uint8_t* b, int width) {
  const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    std::uint8_t* p = a + x * 4;
    // q is the block of b whose mirror is pixels x..x + 7 of a; both are loaded before either
    // store.
    std::uint8_t* q = b + (width - 8 - x) * 4;
    const __m256i u = LoadU(p), v = LoadU(q);
    StoreU(p, _mm256_permutevar8x32_epi32(v, reverse));
    StoreU(q, _mm256_permutevar8x32_epi32(u, reverse));
  }
  // The pixels from x on, fewer than eight, go to the scalar swap; width 10 leaves pixels 8 and 9
  // of a, paired with pixels 1 and 0 of b.
  TurnRowsScalar(a, b, width, x);
}

// ((v - low) * scale) >> 16 per byte with scale split into 16-bit halves:
// (v - low) * (scale >> 16) + (((v - low) * (scale & 0xFFFF)) >> 16).
inline __m256i LevelsHalf(__m256i v, __m256i low, __m256i high_scale, __m256i low_scale) {
  const __m256i m = _mm256_sub_epi16(v, low);
  // mullo gives the whole-part product and mulhi_epu16 gives exactly the high 16 bits of the
  // fraction product, so the sum equals the scalar shift; range 100 splits 167117 into 2 and
  // 36045.
  return _mm256_add_epi16(_mm256_mullo_epi16(m, high_scale), _mm256_mulhi_epu16(m, low_scale));
}

void LevelsRowAvx2(std::uint8_t* row, int width, const LevelsMapping& levels) {
  const auto pattern = [](int a, int b, int c, int d) {
    // Packs four 16-bit values into one 64-bit word and repeats it, so once bytes are widened to
    // 16 bits, each group of four lanes is one pixel's blue, green, red and fourth value.
    return _mm256_set1_epi64x(static_cast<long long>(
        static_cast<std::uint64_t>(a & 0xFFFF) | (static_cast<std::uint64_t>(b & 0xFFFF) << 16) |
        (static_cast<std::uint64_t>(c & 0xFFFF) << 32) |
        (static_cast<std::uint64_t>(d & 0xFFFF) << 48)));
  };
  const __m256i low = pattern(levels.low[0], levels.low[1], levels.low[2], levels.low[3]);
  const __m256i high_scale =
      pattern(static_cast<int>(levels.scale[0] >> 16), static_cast<int>(levels.scale[1] >> 16),
              static_cast<int>(levels.scale[2] >> 16), static_cast<int>(levels.scale[3] >> 16));
  const __m256i low_scale =
      pattern(static_cast<int>(levels.scale[0]), static_cast<int>(levels.scale[1]),
              static_cast<int>(levels.scale[2]), static_cast<int>(levels.scale[3]));
  const __m256i zero = _mm256_setzero_si256();
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    std::uint8_t* p = row + x * 4;
    const __m256i v = LoadU(p);
    // Unpacking against zero widens the low and high eight bytes of each 128-bit half to 16 bits;
    // packus_epi16 rejoins them in the same order and saturates to 0..255.
    const __m256i a = LevelsHalf(_mm256_unpacklo_epi8(v, zero), low, high_scale, low_scale);
    const __m256i b = LevelsHalf(_mm256_unpackhi_epi8(v, zero), low, high_scale, low_scale);
    StoreU(p, _mm256_packus_epi16(a, b));
  }
  LevelsSpanArithmetic(row + x * 4, width - x, levels);
}

void MinMaxRowAvx2(const std::uint8_t* row, int width, std::uint8_t* mins, std::uint8_t* maxs) {
  // Starts at 255 and 0, so the vector part leaves mins and maxs unchanged when width is under
  // eight.
  __m256i lo = _mm256_set1_epi8(static_cast<char>(0xFF));
  __m256i hi = _mm256_setzero_si256();
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i v = LoadU(row + x * 4);
    lo = _mm256_min_epu8(lo, v);
    hi = _mm256_max_epu8(hi, v);
  }
  // Folds the two 128-bit halves together, then the two shuffles fold the four 32-bit pixels, so
  // each byte of the lowest pixel holds that channel's extreme over all the vector-loaded pixels.
  __m128i l4 = _mm_min_epu8(_mm256_castsi256_si128(lo), _mm256_extracti128_si256(lo, 1));
  __m128i h4 = _mm_max_epu8(_mm256_castsi256_si128(hi), _mm256_extracti128_si256(hi, 1));
  l4 = _mm_min_epu8(l4, _mm_shuffle_epi32(l4, _MM_SHUFFLE(1, 0, 3, 2)));
  l4 = _mm_min_epu8(l4, _mm_shuffle_epi32(l4, _MM_SHUFFLE(2, 3, 0, 1)));
  h4 = _mm_max_epu8(h4, _mm_shuffle_epi32(h4, _MM_SHUFFLE(1, 0, 3, 2)));
  h4 = _mm_max_epu8(h4, _mm_shuffle_epi32(h4, _MM_SHUFFLE(2, 3, 0, 1)));
  const unsigned l = static_cast<unsigned>(_mm_cvtsi128_si32(l4));
  const unsigned h = static_cast<unsigned>(_mm_cvtsi128_si32(h4));
  for (int k = 0; k < 3; ++k) {
    // Byte k of the folded pixel is channel k; the fourth byte is dropped.
    mins[k] = std::min(mins[k], static_cast<std::uint8_t>(l >> (8 * k)));
    maxs[k] = std::max(maxs[k], static_cast<std::uint8_t>(h >> (8 * k)));
  }
  MinMaxRowScalar(row + x * 4, width - x, mins, maxs);
}

// 10 P - UL - UR - DL - DR as three unsigned-by-signed byte multiply-adds
// over byte pairs (P, UL) x (10, -1), (UR, DL) x (-1, -1), (DR, 0) x (-1, 0);
// the sums stay within -1020..2550, so the 16-bit saturation never acts.
// Then / 6 by the multiply-high with 10923 (exact for 0..2550), negatives
// to 0.
inline __m256i SharpenHalf(__m256i p_ul, __m256i ur_dl, __m256i dr_0) {
  // 0xFF0A acts as byte weights 10 for P and -1 for UL, and 0x00FF as -1 for DR and 0 for the zero
  // byte; P 100 with all four neighbours at 50 sums to 800, and 800 * 10923 >> 16 = 133, which
  // matches 800 / 6 truncated.
  const __m256i v = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_maddubs_epi16(p_ul, _mm256_set1_epi16(static_cast<short>(0xFF0A))),
                       _mm256_maddubs_epi16(ur_dl, _mm256_set1_epi16(-1))),
      _mm256_maddubs_epi16(dr_0, _mm256_set1_epi16(0x00FF)));
  return _mm256_mulhi_epu16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(10923));
}

void SharpenRowAvx2(std::uint8_t* row, const std::uint8_t* up, const std::uint8_t* down, int width,
                    int d) {
  // Pixels d .. width - 1 - d read no clamped column.
  const int from = std::min(d, width);
  // With width 20 and d 3, pixels 0..2 go scalar, one vector covers 3..10, and the next block at
  // 11 would pass 17, so pixels 11..19 go scalar.
  const int to = std::max(from, width - d);
  SharpenSpanScalar(row, up, down, width, d, 0, from);
  const __m256i zero = _mm256_setzero_si256();
  // The mask sets only the fourth byte's high bit, so blendv takes P back for that byte and the
  // colour bytes from the packed result.
  const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const int off = d * 4;
  int x = from;
  for (; x + 8 <= to; x += 8) {
    const int i = x * 4;
    const __m256i p = LoadU(row + i);
    const __m256i ul = LoadU(up + i - off), ur = LoadU(up + i + off);
    const __m256i dl = LoadU(down + i - off), dr = LoadU(down + i + off);
    // Unpacking and packing both work within 128-bit halves, so the bytes
    // come back in their places.
    const __m256i low = SharpenHalf(_mm256_unpacklo_epi8(p, ul), _mm256_unpacklo_epi8(ur, dl),
                                    _mm256_unpacklo_epi8(dr, zero));
    const __m256i high = SharpenHalf(_mm256_unpackhi_epi8(p, ul), _mm256_unpackhi_epi8(ur, dl),
                                     _mm256_unpackhi_epi8(dr, zero));
    StoreU(row + i, _mm256_blendv_epi8(_mm256_packus_epi16(low, high), p, fourth));
  }
  // The tail runs to width rather than to, so it also covers the right-edge pixels that read
  // clamped columns.
  SharpenSpanScalar(row, up, down, width, d, x, width);
}

}  // namespace

// Gamma keeps the byte-pair lookups: a 256-entry byte permute needs VBMI.
void SetAvx2AdjustKernels(AdjustKernels& kernels) {
  kernels.flip_row = FlipRowAvx2;
  kernels.turn_rows = TurnRowsAvx2;
  kernels.levels_row = LevelsRowAvx2;
  kernels.min_max_row = MinMaxRowAvx2;
  kernels.sharpen_row = SharpenRowAvx2;
}

}  // namespace wq::adjust_detail
