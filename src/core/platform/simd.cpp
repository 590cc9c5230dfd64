#include "platform/simd.h"

#include <cstdlib>
#include <cstring>

namespace wq {

bool CpuSupports(SimdLevel level) {
  switch (level) {
    case SimdLevel::Scalar:
      return true;
    case SimdLevel::Sse2:
      return __builtin_cpu_supports("sse2");
    case SimdLevel::Avx2:
      return __builtin_cpu_supports("avx2");
  }
  return false;
}

SimdLevel DetectSimd() {
  static const SimdLevel level = [] {
    const char* force = std::getenv("WQ_FORCE_SCALAR");
    if (force && *force && std::strcmp(force, "0") != 0) return SimdLevel::Scalar;
    if (CpuSupports(SimdLevel::Avx2)) return SimdLevel::Avx2;
    if (CpuSupports(SimdLevel::Sse2)) return SimdLevel::Sse2;
    return SimdLevel::Scalar;
  }();
  return level;
}

const char* SimdName(SimdLevel level) {
  switch (level) {
    case SimdLevel::Scalar:
      return "scalar";
    case SimdLevel::Sse2:
      return "sse2";
    case SimdLevel::Avx2:
      return "avx2";
  }
  return "?";
}

}  // namespace wq
