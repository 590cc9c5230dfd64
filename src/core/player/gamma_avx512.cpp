// Byte lookups through a 256-entry table with AVX-512 VBMI: two two-register
// byte permutes cover entries 0..127 and 128..255, the top bit of each byte
// picks between them. Compiled for that instruction set function by
// function and called only when the CPU has it.
#include <immintrin.h>

#include "player/adjustments_kernels.h"

namespace wq::adjust_detail {

bool CpuHasByteLookup() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void LookupBytesVbmi(std::uint8_t* bytes, int count,
                                                                            const std::uint8_t* table) {
  const __m512i t0 = _mm512_loadu_si512(table);
  const __m512i t1 = _mm512_loadu_si512(table + 64);
  const __m512i t2 = _mm512_loadu_si512(table + 128);
  const __m512i t3 = _mm512_loadu_si512(table + 192);
  int i = 0;
  for (; i + 64 <= count; i += 64) {
    const __m512i v = _mm512_loadu_si512(bytes + i);
    const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);
    _mm512_storeu_si512(bytes + i, _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high));
  }
  if (i < count) {
    const __mmask64 rest = _cvtu64_mask64(~0ULL >> (64 - (count - i)));
    const __m512i v = _mm512_maskz_loadu_epi8(rest, bytes + i);
    const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);
    _mm512_mask_storeu_epi8(bytes + i, rest, _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high));
  }
}

}  // namespace wq::adjust_detail
