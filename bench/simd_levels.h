#pragma once
// The SIMD levels worth measuring for one hot path: every level there is
// (WQ_SIMD_LEVEL caps them), less those whose kernel table is the one of the
// level below (a hot path with no kernels of its own at a level would only
// be measured twice).

#include <cstring>
#include <vector>

#include "core/platform/simd.h"

namespace wqbench {

/// `kernels_for(level)` gives the hot path's kernel table of `level`.
template <class KernelsFor>
std::vector<wq::SimdLevel> LevelsWithTheirOwnKernels(KernelsFor kernels_for) {
  std::vector<wq::SimdLevel> levels;
  for (wq::SimdLevel level : wq::AvailableSimdLevels()) {
    const auto& kernels = kernels_for(level);
    if (!levels.empty() && std::memcmp(&kernels, &kernels_for(levels.back()), sizeof kernels) == 0)
      continue;
    levels.push_back(level);
  }
  return levels;
}

}  // namespace wqbench
