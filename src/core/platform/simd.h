#pragma once
// The instruction sets the hot paths (decoder, scaler, adjustments) choose
// between. Each hot path keeps a scalar reference and picks its kernels once,
// through a table of function pointers, from the best level the CPU has.

namespace wq {

enum class SimdLevel { Scalar = 0, Sse2 = 1, Avx2 = 2 };

/// The best level this CPU supports, lowered to Scalar when the environment
/// variable WQ_FORCE_SCALAR is set to anything but "0" or empty. Decided once.
SimdLevel DetectSimd();

/// Whether this CPU can run kernels of `level` (tests run every such level).
bool CpuSupports(SimdLevel level);

/// "scalar", "sse2" or "avx2".
const char* SimdName(SimdLevel level);

}  // namespace wq
