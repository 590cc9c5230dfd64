#pragma once
// The instruction-set levels the hot paths (decoder, scaler, adjustments)
// choose between. Each hot path keeps one table of kernel pointers per level,
// filled once: scalar first, then, on x86, upgraded entry by entry by each
// level the CPU has. Levels are cumulative: a CPU with one has those below.

#include <vector>

// x86 kernels exist only on x86 (a build may set WQ_ARCH_X86=0 to leave
// them out there too).
#ifndef WQ_ARCH_X86
#if defined(__x86_64__) || defined(__i386__)
#define WQ_ARCH_X86 1
#else
#define WQ_ARCH_X86 0
#endif
#endif

namespace wq {

enum class SimdLevel {
  Scalar = 0,
  Sse2 = 1,
  Avx2 = 2,
  Vbmi = 3,  ///< AVX2 plus AVX-512 F, BW and VBMI (byte permutes)
};
inline constexpr int kSimdLevelCount = 4;

/// Whether this CPU can run kernels of `level` (and every level below it).
bool CpuSupports(SimdLevel level);

/// The best level this CPU can run.
SimdLevel CpuSimdLevel();

/// The level chosen from the CPU's best and the environment: WQ_FORCE_SCALAR
/// set to anything but "" or "0" gives Scalar; otherwise WQ_SIMD_LEVEL
/// ("scalar", "sse2", "avx2", "vbmi") caps the CPU's best. `problem` gets a
/// description of a WQ_SIMD_LEVEL value that names no level (then ignored),
/// and is left empty otherwise.
SimdLevel ChooseSimdLevel(SimdLevel cpu_best, const char* force_scalar, const char* level_cap,
                          const char** problem);

/// The level every hot path runs unless asked for a lower one: ChooseSimdLevel
/// over this CPU and this process's environment, decided once.
SimdLevel DetectSimd();

/// The level a hot path asked for `wanted` runs: `wanted`, lowered to
/// DetectSimd() when above it. The one policy of every hot path.
SimdLevel UsableSimdLevel(SimdLevel wanted);

/// Every level from Scalar up to DetectSimd(), in that order (tests and
/// benchmarks run each).
std::vector<SimdLevel> AvailableSimdLevels();

/// "scalar", "sse2", "avx2" or "vbmi".
const char* SimdName(SimdLevel level);

/// The level named `name` (as SimdName gives it, any case); false when none.
bool ParseSimdLevel(const char* name, SimdLevel* level);

}  // namespace wq
