// The scaler's row kernel tables, one per level this CPU has, filled once.
#include <array>

#include "player/scale_bilinear_kernels.h"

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
  static const std::array<RowKernels, kSimdLevelCount> tables = [] {
    std::array<RowKernels, kSimdLevelCount> filled{};
    for (int i = 0; i <= static_cast<int>(CpuSimdLevel()); ++i) InitRowKernels(filled[i], static_cast<SimdLevel>(i));
    return filled;
  }();
  return tables[static_cast<int>(UsableSimdLevel(level))];
}

}  // namespace wq::scale_detail
