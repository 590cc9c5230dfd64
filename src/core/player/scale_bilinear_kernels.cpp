// The scaler's row kernel tables: scalar first, then what each
// instruction set up to the level has.
#include "core/player/scale_bilinear_kernels.h"
#include "core/platform/simd_tables.h"

namespace wq::scale_detail {
namespace {

#if WQ_ARCH_X86
void InitRowKernelsX86(RowKernels& kernels, SimdLevel level) {
  if (level < SimdLevel::Sse2) return;
  SetSse2RowKernels(kernels);
  if (level < SimdLevel::Avx2) return;
  SetAvx2RowKernels(kernels);
  // AVX-512 VBMI adds no scaler kernel: that level keeps the AVX2 ones.
}
#endif

}  // namespace

void InitRowKernels(RowKernels& kernels, SimdLevel level) {
  SetScalarRowKernels(kernels);
#if WQ_ARCH_X86
  InitRowKernelsX86(kernels, level);
#else
  (void)level;
#endif
}

const RowKernels& RowKernelsFor(SimdLevel level) {
  return KernelTableFor<RowKernels, InitRowKernels>(level);
}

}  // namespace wq::scale_detail
