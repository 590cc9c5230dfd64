// AVX-512 VBMI row kernels of the adjustments: gamma as byte lookups through
// the 256-entry table, where two two-register byte permutes cover entries
// 0..127 and 128..255 and the top bit of each byte picks between them.
#include <immintrin.h>

#include "core/player/adjustments_kernels.h"

namespace wq::adjust_detail {
namespace {

void GammaRowVbmi(std::uint8_t* row, int width, const std::uint8_t* table, const std::uint16_t*) {
  const int count = width * 4;
  const __m512i t0 = _mm512_loadu_si512(table);
  const __m512i t1 = _mm512_loadu_si512(table + 64);
  const __m512i t2 = _mm512_loadu_si512(table + 128);
  const __m512i t3 = _mm512_loadu_si512(table + 192);
  int i = 0;
  for (; i + 64 <= count; i += 64) {
    const __m512i v = _mm512_loadu_si512(row + i);
    const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);
    _mm512_storeu_si512(row + i, _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high));
  }
  if (i < count) {
    const __mmask64 rest = _cvtu64_mask64(~0ULL >> (64 - (count - i)));
    const __m512i v = _mm512_maskz_loadu_epi8(rest, row + i);
    const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);
    _mm512_mask_storeu_epi8(row + i, rest,
                            _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high));
  }
}

}  // namespace

void SetVbmiAdjustKernels(AdjustKernels& kernels) { kernels.gamma_row = GammaRowVbmi; }

}  // namespace wq::adjust_detail
