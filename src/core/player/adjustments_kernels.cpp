// The adjustments' kernel tables, one per level this CPU has, filled once.
#include <array>

#include "player/adjustments_kernels.h"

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
  static const std::array<AdjustKernels, kSimdLevelCount> tables = [] {
    std::array<AdjustKernels, kSimdLevelCount> filled{};
    for (int i = 0; i <= static_cast<int>(CpuSimdLevel()); ++i) InitAdjustKernels(filled[i], static_cast<SimdLevel>(i));
    return filled;
  }();
  return tables[static_cast<int>(UsableSimdLevel(level))];
}

}  // namespace wq::adjust_detail
