/*
 * Tests the picture adjustments: mirroring, automatic levels, gamma tables and gamma pairs, and
 * sharpening. Each is checked on small pictures worked out by hand. Every kernel that takes a
 * SimdLevel is also compared byte for byte with its Scalar result at each level ForEachSimdLevel
 * runs. Picture holds 4-byte pixels and can add padding at the end of each row, and the
 * comparisons use the whole buffer. So a kernel that writes into the padding, or into a byte it
 * should leave alone, fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/platform/simd.h"
#include "core/player/adjustments.h"
#include "core/player/surface.h"
#include "each_simd_level.h"

namespace wq {
namespace {

// A picture given as rows of blue values; green, red and the fourth byte get
// fixed fillers so that a kernel mixing up byte positions shows.
struct Picture {
  // Each unit of pad adds one 4-byte pixel to the row. For example w=3 and pad=2 give a stride of
  // 20, and bytes 12..19 of each row lie outside the view.
  Picture(int w, int h, int pad = 0)
      : width(w), height(h), stride((w + pad) * 4), bytes(stride * h, 0) {}
  // Width is taken from the first row, so every row must be that long. Green, red and the fourth
  // byte stay 0.
  static Picture Blue(const std::vector<std::vector<int>>& rows) {
    Picture p(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) p.At(x, y)[0] = static_cast<std::uint8_t>(rows[y][x]);
    }
    return p;
  }
  // Byte 0 of the returned pointer is blue, 1 green, 2 red and 3 the fourth byte, as the tests use
  // them.
  std::uint8_t* At(int x, int y) { return bytes.data() + y * stride + x * 4; }
  // The view points into bytes, so it is only usable while this Picture and its buffer are alive
  // and unresized.
  PictureView View() { return {bytes.data(), width, height, stride}; }
  std::vector<std::vector<int>> BlueRows() {
    std::vector<std::vector<int>> rows(height, std::vector<int>(width));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) rows[y][x] = At(x, y)[0];
    }
    return rows;
  }
  int width, height, stride;
  std::vector<std::uint8_t> bytes;
};

using wqtest::ForEachSimdLevel;
using wqtest::TestSeed;

// Padding and fourth bytes are randomised too, so the SIMD and Scalar results must agree on them
// as well.
Picture RandomPicture(std::mt19937& random, int w, int h, int pad) {
  Picture p(w, h, pad);
  for (auto& b : p.bytes) b = static_cast<std::uint8_t>(random());
  return p;
}

// Flip is run at each SIMD level; Flop takes no level, so it is checked once.
TEST(AdjustmentsTest, FlipMirrorsRowsAndFlopReversesThem) {
  ForEachSimdLevel([](SimdLevel level) {
    Picture p = Picture::Blue({{1, 2, 3}, {4, 5, 6}});
    Flip(p.View(), level);
    EXPECT_EQ(p.BlueRows(), (std::vector<std::vector<int>>{{3, 2, 1}, {6, 5, 4}}));
  });
  Picture p = Picture::Blue({{1, 2}, {3, 4}, {5, 6}});
  Flop(p.View());
  EXPECT_EQ(p.BlueRows(), (std::vector<std::vector<int>>{{5, 6}, {3, 4}, {1, 2}}));
}

TEST(AdjustmentsTest, AutoLevelsStretchesEachChannelOnItsOwn) {
  Picture p(3, 1);
  const int blue[3] = {10, 20, 30}, green[3] = {50, 50, 50}, red[3] = {0, 90, 255};
  for (int x = 0; x < 3; ++x) {
    p.At(x, 0)[0] = static_cast<std::uint8_t>(blue[x]);
    p.At(x, 0)[1] = static_cast<std::uint8_t>(green[x]);
    p.At(x, 0)[2] = static_cast<std::uint8_t>(red[x]);
    p.At(x, 0)[3] = 77;
  }
  AutoLevels(p.View());
  // Blue 10..30 to 0..255 with fractions dropped (127.5 gives 127); green is
  // flat and red already spans 0..255: both unchanged; the fourth byte stays.
  const int expected_blue[3] = {0, 127, 255};
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(p.At(x, 0)[0], expected_blue[x]);
    EXPECT_EQ(p.At(x, 0)[1], 50);
    EXPECT_EQ(p.At(x, 0)[2], red[x]);
    EXPECT_EQ(p.At(x, 0)[3], 77);
  }
}

// Every channel already spans 0..255 here, so the measurement reports nothing to do.
TEST(AdjustmentsTest, AutoLevelsLeavesAFullRangePictureAlone) {
  Picture p(2, 1);
  for (int k = 0; k < 3; ++k) p.At(0, 0)[k] = 0, p.At(1, 0)[k] = 255;
  EXPECT_FALSE(MeasureLevels(p.View()).active);
  p.At(1, 0)[2] = 254;  // one channel short of 255 is enough to act
  EXPECT_TRUE(MeasureLevels(p.View()).active);
}

TEST(AdjustmentsTest, LevelsArithmeticMatchesTheTablesForEveryRange) {
  // Every minimum..maximum span and every value in it, in each channel.
  for (int range = 1; range < 256; ++range) {
    // Keeps low + range within 255. For example range 200 gives 7400 % 56 = 8, so the values are
    // 8..208.
    const int low = (range * 37) % (256 - range);
    Picture p(range + 1, 1);
    for (int x = 0; x <= range; ++x) {
      p.At(x, 0)[0] = static_cast<std::uint8_t>(low + x);
      p.At(x, 0)[1] = static_cast<std::uint8_t>(low + range - x);
      // Red alternates between the two ends, and the fourth byte carries x, so a kernel that
      // touches it differs from Scalar.
      p.At(x, 0)[2] = static_cast<std::uint8_t>(x % 2 ? low : low + range);
      p.At(x, 0)[3] = static_cast<std::uint8_t>(x);
    }
    Picture expected = p;
    AutoLevels(expected.View(), SimdLevel::Scalar);
    // A false result ends the test, so one failing level does not repeat its ASSERT for every
    // remaining range.
    if (!ForEachSimdLevel([&](SimdLevel level) {
          Picture actual = p;
          AutoLevels(actual.View(), level);
          ASSERT_EQ(actual.bytes, expected.bytes) << "range " << range;
        }))
      return;
  }
}

TEST(AdjustmentsTest, GammaTableFollowsThePowerCurve) {
  struct Case {
    int slide, index, expected;
  } cases[] = {
      {20, 77, 77},   // gamma 1: identity
      {40, 64, 128},  // gamma 2: 255 * sqrt(64/255) = 127.75
      {10, 128, 64},  // gamma 0.5: 255 * (128/255)^2 = 64.25
      {1, 254, 236},  // gamma 0.05: 255 * (254/255)^20 = 235.73
      {40, 0, 0},     // entry 0 is 0
      {1, 255, 255},
  };
  for (const Case& c : cases) {
    // Going by the cases, the slider value divided by 20 gives the gamma.
    EXPECT_EQ(GammaTable(c.slide)[c.index], c.expected)
        << "slide " << c.slide << " entry " << c.index;
  }
  // Out-of-range slider values are held to 1..40.
  EXPECT_EQ(GammaTable(0), GammaTable(1));
  EXPECT_EQ(GammaTable(99), GammaTable(40));
}

TEST(AdjustmentsTest, GammaReplacesTheFourthByteToo) {
  Picture p(1, 1);
  for (int k = 0; k < 4; ++k) p.At(0, 0)[k] = 64;
  // The table maps 64 to 128 in all four bytes, the fourth included.
  ApplyGamma(p.View(), GammaTable(40));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p.At(0, 0)[k], 128) << "byte " << k;
}

TEST(AdjustmentsTest, GammaPairsGiveTheSameBytesAsTheTable) {
  const std::uint32_t seed = TestSeed(5);
  std::mt19937 random(seed);
  GammaPairs pairs;
  // Widths whose rows end inside and on a 64-byte vector.
  for (int width : {1, 15, 16, 17, 37, 340}) {
    // A pad of 3 adds 12 bytes to each row, so row starts are not multiples of the vector width.
    const Picture original = RandomPicture(random, width, 5, 3);
    for (int slide : {1, 13, 28, 40}) {
      Picture expected = original;
      ApplyGamma(expected.View(), GammaTable(slide));
      // The same GammaPairs is reused: Build must run again for each slide before Apply.
      pairs.Build(GammaTable(slide));
      if (!ForEachSimdLevel(seed, [&](SimdLevel level) {
            Picture actual = original;
            pairs.Apply(actual.View(), level);
            ASSERT_EQ(actual.bytes, expected.bytes) << "slide " << slide << " width " << width;
          }))
        return;
    }
  }
}

// Rows are sharpened in order in place, so each row reads the already sharpened row above it, as
// the first case's numbers show.
TEST(AdjustmentsTest, SharpenWorksInPlaceReadingRowsAlreadyDone) {
  struct Case {
    std::vector<std::vector<int>> in, out;
  } cases[] = {
      // Worked byte by byte in order: e.g. the first pixel of the last row
      // reads the sharpened 102 and 255 above it and itself below (clamped):
      // (1000 - 102 - 255 - 100 - 100) / 6 = 73.
      {{{100, 100, 100}, {100, 200, 100}, {100, 100, 100}},
       {{83, 102, 83}, {102, 255, 102}, {73, 103, 73}}},
      // Negative results become 0, large ones 255.
      {{{0, 255}}, {{0, 255}}},
      {{{10}}, {{10}}},
  };
  ForEachSimdLevel([&](SimdLevel level) {
    for (const Case& c : cases) {
      Picture p = Picture::Blue(c.in);
      for (int y = 0; y < p.height; ++y) {
        // The fourth byte is set to 9 so the test can check that sharpening leaves it alone.
        for (int x = 0; x < p.width; ++x) p.At(x, y)[3] = 9;
      }
      Sharpen(p.View(), 1, level);
      EXPECT_EQ(p.BlueRows(), c.out);
      for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
          EXPECT_EQ(p.At(x, y)[1], 0) << "green of a black picture stays black";
          EXPECT_EQ(p.At(x, y)[3], 9) << "fourth byte";
        }
      }
    }
  });
  Picture unchanged = Picture::Blue({{1, 200}, {30, 4}});
  // A strength of 0 must leave the picture as it was.
  Sharpen(unchanged.View(), 0);
  EXPECT_EQ(unchanged.BlueRows(), (std::vector<std::vector<int>>{{1, 200}, {30, 4}}));
}

TEST(AdjustmentsTest, SimdPathsMatchTheScalarReference) {
  const std::uint32_t seed = TestSeed(99);
  std::mt19937 random(seed);
  const int sizes[][2] = {{1, 1},   {2, 3},     {7, 1},    {9, 9},   {17, 5},
                          {33, 20}, {340, 255}, {641, 13}, {1024, 4}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    const Picture original = RandomPicture(random, w, h, 2);
    if (!ForEachSimdLevel(seed, [&](SimdLevel level) {
          // Applying Flip and then Flop to expected gives the reference for FlipFlop with both
          // flags set.
          Picture expected = original, actual = original;
          Flip(expected.View(), SimdLevel::Scalar);
          Flip(actual.View(), level);
          ASSERT_EQ(actual.bytes, expected.bytes) << "Flip " << w << "x" << h;
          Flop(expected.View());
          // Reset, because actual was already flipped by the previous step.
          actual = original;
          FlipFlop(actual.View(), true, true, level);
          ASSERT_EQ(actual.bytes, expected.bytes) << "FlipFlop " << w << "x" << h;

          // Random pictures nearly always span 0..255; shrink the range so that
          // the levels really measure something.
          Picture narrow = original;
          // Maps 0..255 to 40..125, so each channel has room to stretch.
          for (auto& b : narrow.bytes) b = static_cast<std::uint8_t>(40 + b / 3);
          const LevelsTables a = MeasureLevels(narrow.View(), SimdLevel::Scalar);
          const LevelsTables b = MeasureLevels(narrow.View(), level);
          ASSERT_EQ(a.channel, b.channel) << "levels";
          ASSERT_EQ(a.active, b.active);
          Picture l_expected = narrow, l_actual = narrow;
          AutoLevels(l_expected.View(), SimdLevel::Scalar);
          AutoLevels(l_actual.View(), level);
          ASSERT_EQ(l_actual.bytes, l_expected.bytes) << "AutoLevels";

          // Several strengths, because the result of each depends on the neighbours read.
          for (int d : {1, 2, 3, 10}) {
            Picture s_expected = original, s_actual = original;
            Sharpen(s_expected.View(), d, SimdLevel::Scalar);
            Sharpen(s_actual.View(), d, level);
            ASSERT_EQ(s_actual.bytes, s_expected.bytes)
                << "Sharpen d=" << d << " " << w << "x" << h;
          }
        }))
      return;
  }
}

}  // namespace
}  // namespace wq
