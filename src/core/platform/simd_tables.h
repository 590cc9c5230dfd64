#pragma once
// The kernel tables of one hot path: one per level this CPU has, each filled
// once by the hot path's `Init` (scalar first, then the levels up to its
// own), the first time any is asked for. Only the files that look tables up
// include this; the instruction-set files never do.

#include <array>

#include "core/platform/simd.h"

namespace wq {

/// The table of `level` lowered as UsableSimdLevel says.
template <class Kernels, void (*Init)(Kernels&, SimdLevel)>
const Kernels& KernelTableFor(SimdLevel level) {
  static const std::array<Kernels, kSimdLevelCount> tables = [] {
    std::array<Kernels, kSimdLevelCount> filled{};
    for (int i = 0; i <= static_cast<int>(CpuSimdLevel()); ++i)
      Init(filled[i], static_cast<SimdLevel>(i));
    return filled;
  }();
  return tables[static_cast<int>(UsableSimdLevel(level))];
}

}  // namespace wq
