/*
 * Works out the instruction-set level the kernels run at. CpuSupports tests one level on this CPU,
 * and CpuSimdLevel climbs the levels once and caches the highest one the CPU has. ChooseSimdLevel
 * lowers that level by the WQ_FORCE_SCALAR and WQ_SIMD_LEVEL settings. DetectSimd makes that
 * choice once per process, and UsableSimdLevel and AvailableSimdLevels are both bounded by its
 * result. SimdName and ParseSimdLevel convert between levels and their lowercase names.
 */
#include "core/platform/simd.h"

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wq {

bool CpuSupports(SimdLevel level) {
#if WQ_ARCH_X86
  // The checks include the operating system's support for the registers.
  switch (level) {
    case SimdLevel::Scalar:
      return true;
    case SimdLevel::Sse2:
      return __builtin_cpu_supports("sse2");
    case SimdLevel::Avx2:
      // Each level also requires the one below, so a true answer holds for every lower level, as
      // the levels are cumulative.
      return CpuSupports(SimdLevel::Sse2) && __builtin_cpu_supports("avx2");
    case SimdLevel::Vbmi:
      return CpuSupports(SimdLevel::Avx2) && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  }
  // Reached only for a value outside the enumerators.
  return false;
#else
  return level == SimdLevel::Scalar;
#endif
}

SimdLevel CpuSimdLevel() {
  static const SimdLevel best = [] {
    SimdLevel level = SimdLevel::Scalar;
    // Stops at the first level the CPU lacks; a CPU with SSE2 and AVX2 but not the AVX-512 sets
    // ends at Avx2.
    for (int i = 1; i < kSimdLevelCount && CpuSupports(static_cast<SimdLevel>(i)); ++i)
      level = static_cast<SimdLevel>(i);
    return level;
  }();
  return best;
}

SimdLevel ChooseSimdLevel(SimdLevel cpu_best, const char* force_scalar, const char* level_cap,
                          const char** problem) {
  *problem = nullptr;
  // Any non-empty value other than "0" forces Scalar, so "1", "yes" and even "false" all do.
  if (force_scalar && *force_scalar && std::strcmp(force_scalar, "0") != 0)
    return SimdLevel::Scalar;
  if (!level_cap || !*level_cap) return cpu_best;
  SimdLevel cap;
  if (!ParseSimdLevel(level_cap, &cap)) {
    *problem = "WQ_SIMD_LEVEL names no level (scalar, sse2, avx2, vbmi) and is ignored";
    return cpu_best;
  }
  // The cap can only lower the level: a CPU at Avx2 given "vbmi" stays at Avx2, and given "sse2"
  // drops to Sse2.
  return cap < cpu_best ? cap : cpu_best;
}

SimdLevel DetectSimd() {
  // The static initializer runs once, so the environment is read and any warning is printed a
  // single time per process.
  static const SimdLevel level = [] {
    const char* problem;
    const SimdLevel chosen = ChooseSimdLevel(CpuSimdLevel(), std::getenv("WQ_FORCE_SCALAR"),
                                             std::getenv("WQ_SIMD_LEVEL"), &problem);
    // A mistyped setting must not pass unnoticed, nor stop the program.
    if (problem) std::fprintf(stderr, "%s: \"%s\"\n", problem, std::getenv("WQ_SIMD_LEVEL"));
    return chosen;
  }();
  return level;
}

SimdLevel UsableSimdLevel(SimdLevel wanted) {
  const SimdLevel top = DetectSimd();
  return wanted < top ? wanted : top;
}

std::vector<SimdLevel> AvailableSimdLevels() {
  std::vector<SimdLevel> levels;
  for (int i = 0; i <= static_cast<int>(DetectSimd()); ++i)
    levels.push_back(static_cast<SimdLevel>(i));
  return levels;
}

const char* SimdName(SimdLevel level) {
  switch (level) {
    case SimdLevel::Scalar:
      return "scalar";
    case SimdLevel::Sse2:
      return "sse2";
    case SimdLevel::Avx2:
      return "avx2";
    case SimdLevel::Vbmi:
      return "vbmi";
  }
  return "?";
}

bool ParseSimdLevel(const char* name, SimdLevel* level) {
  for (int i = 0; i < kSimdLevelCount; ++i) {
    // strcasecmp makes "AVX2" match "avx2"; when nothing matches, *level is left as it was.
    if (strcasecmp(name, SimdName(static_cast<SimdLevel>(i))) == 0) {
      *level = static_cast<SimdLevel>(i);
      return true;
    }
  }
  return false;
}

}  // namespace wq
