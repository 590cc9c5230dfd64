// The decoder's kernel tables: scalar first, then what each
// instruction set up to the level has.
#include "core/recording/decoder_kernels.h"
#include "core/platform/simd_tables.h"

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
  return KernelTableFor<DecoderKernels, InitDecoderKernels>(level);
}

}  // namespace wq
