// The decoder's kernel tables, one per level this CPU has, filled once.
#include <array>

#include "recording/decoder_kernels.h"

namespace wq {
namespace {

#if WQ_ARCH_X86
void InitDecoderKernelsX86(DecoderKernels& kernels, SimdLevel level) {
  if (level < SimdLevel::Sse2) return;
  SetSse2DecoderKernels(kernels);
  if (level < SimdLevel::Avx2) return;
  SetAvx2DecoderKernels(kernels);
  // AVX-512 VBMI adds no decoder kernel: that level keeps the AVX2 ones.
}
#endif

}  // namespace

void InitDecoderKernels(DecoderKernels& kernels, SimdLevel level) {
  SetScalarDecoderKernels(kernels);
#if WQ_ARCH_X86
  InitDecoderKernelsX86(kernels, level);
#else
  (void)level;
#endif
}

const DecoderKernels& DecoderKernelsFor(SimdLevel level) {
  static const std::array<DecoderKernels, kSimdLevelCount> tables = [] {
    std::array<DecoderKernels, kSimdLevelCount> filled{};
    for (int i = 0; i <= static_cast<int>(CpuSimdLevel()); ++i) InitDecoderKernels(filled[i], static_cast<SimdLevel>(i));
    return filled;
  }();
  return tables[static_cast<int>(UsableSimdLevel(level))];
}

}  // namespace wq
