// Choosing the SIMD level: the CPU's best, capped by the environment, and the
// one policy every hot path follows for a level above it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/platform/simd.h"
#include "core/player/scale_bilinear.h"
#include "core/recording/decoder.h"
#include "each_simd_level.h"

namespace wq {
namespace {

TEST(SimdLevelTest, EnvironmentCapsTheCpusBest) {
  struct Case {
    SimdLevel cpu;
    const char* force_scalar;
    const char* level_cap;
    SimdLevel want;
    bool problem;
  } cases[] = {
      {SimdLevel::Avx2, nullptr, nullptr, SimdLevel::Avx2, false},
      {SimdLevel::Vbmi, nullptr, nullptr, SimdLevel::Vbmi, false},
      {SimdLevel::Avx2, "1", nullptr, SimdLevel::Scalar, false},
      {SimdLevel::Avx2, "yes", "avx2", SimdLevel::Scalar,
       false},  // forcing scalar wins over any cap
      {SimdLevel::Avx2, "0", nullptr, SimdLevel::Avx2, false},
      {SimdLevel::Avx2, "", "", SimdLevel::Avx2, false},
      {SimdLevel::Avx2, nullptr, "sse2", SimdLevel::Sse2, false},
      {SimdLevel::Vbmi, nullptr, "AVX2", SimdLevel::Avx2, false},
      {SimdLevel::Sse2, nullptr, "scalar", SimdLevel::Scalar, false},
      {SimdLevel::Sse2, nullptr, "vbmi", SimdLevel::Sse2, false},  // a cap never raises the level
      {SimdLevel::Avx2, nullptr, "avx512", SimdLevel::Avx2, true},
  };
  for (const Case& c : cases) {
    const char* problem = "unset";
    const SimdLevel got = ChooseSimdLevel(c.cpu, c.force_scalar, c.level_cap, &problem);
    const std::string name = std::string(SimdName(c.cpu)) +
                             " WQ_FORCE_SCALAR=" + (c.force_scalar ? c.force_scalar : "(unset)") +
                             " WQ_SIMD_LEVEL=" + (c.level_cap ? c.level_cap : "(unset)");
    EXPECT_EQ(got, c.want) << name;
    EXPECT_EQ(problem != nullptr, c.problem) << name;
  }
}

TEST(SimdLevelTest, NamesReadBack) {
  for (int i = 0; i < kSimdLevelCount; ++i) {
    const SimdLevel level = static_cast<SimdLevel>(i);
    SimdLevel read = SimdLevel::Scalar;
    ASSERT_TRUE(ParseSimdLevel(SimdName(level), &read)) << SimdName(level);
    EXPECT_EQ(read, level);
  }
  SimdLevel read;
  EXPECT_FALSE(ParseSimdLevel("sse", &read));
  EXPECT_FALSE(ParseSimdLevel("", &read));
}

TEST(SimdLevelTest, AvailableLevelsRunFromScalarToTheChosenOne) {
  const std::vector<SimdLevel> levels = AvailableSimdLevels();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), SimdLevel::Scalar);
  EXPECT_EQ(levels.back(), DetectSimd());
  for (SimdLevel level : levels) EXPECT_TRUE(CpuSupports(level)) << SimdName(level);
}

TEST(SimdLevelTest, EveryHotPathLowersALevelAboveTheChosenOne) {
  // Asking for more than may run is no error: the hot path runs the best level it may.
  const SimdLevel top = SimdLevel::Vbmi;
  EXPECT_EQ(std::make_unique<Decoder>(top)->Level(), DetectSimd());
  EXPECT_EQ(BilinearScaler(top).Level(), DetectSimd());
  wqtest::ForEachSimdLevel([](SimdLevel level) {
    EXPECT_EQ(std::make_unique<Decoder>(level)->Level(), level);
    EXPECT_EQ(BilinearScaler(level).Level(), level);
  });
}

}  // namespace
}  // namespace wq
