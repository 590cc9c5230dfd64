#pragma once
// Runs a check at every SIMD level the hot paths can use here (scalar first,
// up to the best this CPU has, or the cap WQ_SIMD_LEVEL or WQ_FORCE_SCALAR
// sets), so that each kernel table is compared with the scalar reference.
// A failure names the level it happened at and the seed of the test's random
// data; WQ_TEST_SEED=N runs the random tests on other data.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/platform/simd.h"

namespace wqtest {

/// The seed of a test's random data: WQ_TEST_SEED when set, else `fallback`.
inline std::uint32_t TestSeed(std::uint32_t fallback) {
  const char* seed = std::getenv("WQ_TEST_SEED");
  return seed && *seed ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 0)) : fallback;
}

namespace detail {
template <class Check>
bool RunAtEachLevel(const std::string& note, Check& check) {
  for (wq::SimdLevel level : wq::AvailableSimdLevels()) {
    SCOPED_TRACE(std::string("SIMD level ") + wq::SimdName(level) + note);
    check(level);
    if (::testing::Test::HasFatalFailure()) return false;
  }
  return true;
}
}  // namespace detail

/// Runs check(level) at each of wq::AvailableSimdLevels(), every failure
/// inside traced with the level. Stops at the first level with a fatal
/// failure and then returns false, so that a caller in a loop can stop too:
/// if (!ForEachSimdLevel(...)) return;
template <class Check>
bool ForEachSimdLevel(Check&& check) {
  return detail::RunAtEachLevel("", check);
}

/// The same for a check on random data made from `seed`, which the trace
/// names too.
template <class Check>
bool ForEachSimdLevel(std::uint32_t seed, Check&& check) {
  return detail::RunAtEachLevel(", seed " + std::to_string(seed), check);
}

}  // namespace wqtest
