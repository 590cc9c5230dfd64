// The adjustments' kernel tables: scalar first, then what each
// instruction set up to the level has.
#include "core/player/adjustments_kernels.h"
#include "core/platform/simd_tables.h"

namespace wq::adjust_detail {
namespace {

#if WQ_ARCH_X86
void InitAdjustKernelsX86(AdjustKernels& kernels, SimdLevel level) {
  if (level < SimdLevel::Sse2) return;
  SetSse2AdjustKernels(kernels);
  if (level < SimdLevel::Avx2) return;
  SetAvx2AdjustKernels(kernels);
  if (level < SimdLevel::Vbmi) return;
  SetVbmiAdjustKernels(kernels);
}
#endif

}  // namespace

void InitAdjustKernels(AdjustKernels& kernels, SimdLevel level) {
  SetScalarAdjustKernels(kernels);
#if WQ_ARCH_X86
  InitAdjustKernelsX86(kernels, level);
#else
  (void)level;
#endif
}

const AdjustKernels& AdjustKernelsFor(SimdLevel level) {
  return KernelTableFor<AdjustKernels, InitAdjustKernels>(level);
}

}  // namespace wq::adjust_detail
