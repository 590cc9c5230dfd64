/*
 * Checks the bilinear scaler against hand-worked blends and against ScaleBilinearReference,
 * running each scaler case once for every SIMD level that ForEachSimdLevel offers. Pictures are
 * four bytes per pixel, held in Padded buffers whose padding and trailing slack are pre-filled
 * with a known byte. That lets the tests compare whole byte vectors, so a write past a row's end
 * or into the fourth byte shows up as well as a wrong value. One scaler is also reused on a second
 * picture and must still give the reference result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/platform/simd.h"
#include "core/player/scale_bilinear.h"
#include "core/player/surface.h"
#include "each_simd_level.h"

namespace wq {
namespace {

// A picture with a row stride wider than its rows, so that kernels reading or
// writing past a row's end show up.
struct Padded {
  // stride counts bytes at four per pixel, so 37 pixels with 3 of padding give 160. The extra 64
  // bytes after the last row leave room for reads just past the final row inside the vector, and
  // fill marks every byte a kernel must not touch.
  Padded(int w, int h, int pad_pixels, std::uint8_t fill = 0)
      : width(w),
        height(h),
        stride((w + pad_pixels) * 4),
        bytes(static_cast<std::size_t>(stride) * h + 64, fill) {}
  PictureView View() { return {bytes.data(), width, height, stride}; }
  ConstPictureView CView() const { return {bytes.data(), width, height, stride}; }
  int width, height, stride;
  std::vector<std::uint8_t> bytes;
};

// Index of the first byte that differs, -1 when none does.
long FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // Vectors of different lengths count as differing at byte 0, so a size mismatch still fails a
  // check for -1.
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return static_cast<long>(i);
  }
  return -1;
}

using wqtest::ForEachSimdLevel;

TEST(ScaleBilinearTest, BlendsTheFourNeighboursAndTruncates) {
  // 2 x 2 source, blue bytes 0 100 / 200 255, into 4 x 4: steps are a
  // quarter pixel in each direction.
  Padded source(2, 2, 0);
  const std::uint8_t blue[4] = {0, 100, 200, 255};
  // Only the first byte of each pixel is set; the other three stay 0.
  for (int i = 0; i < 4; ++i) source.bytes[i * 4] = blue[i];
  struct Case {
    int x, y, expected;
  } cases[] = {
      {0, 0, 0},    // the top-left pixel itself
      {2, 0, 50},   // halfway along the top row
      {0, 2, 100},  // halfway down the left column
      {1, 2, 119},  // 0.5 * (25 + 213.75) = 119.375
      {3, 3, 199},  // 0.25 * 75 + 0.75 * 241.25 = 199.6875, truncated
  };
  ForEachSimdLevel([&](SimdLevel level) {
    Padded target(4, 4, 0);
    BilinearScaler scaler(level);
    scaler.Scale(source.CView(), target.View());
    for (const Case& c : cases) {
      // Pixel (x, y) starts at byte (y * 4 + x) * 4 because the target has no padding. Target x =
      // 2 maps to source x = 0.5, so the top-row blend is 0 + 0.5 * 100 = 50.
      EXPECT_EQ(target.bytes[(c.y * 4 + c.x) * 4], c.expected) << "at " << c.x << "," << c.y;
    }
  });
  Padded reference(4, 4, 0);
  // The reference must give the same truncated values, so it and every SIMD path round down alike.
  ScaleBilinearReference(source.CView(), reference.View());
  for (const Case& c : cases) EXPECT_EQ(reference.bytes[(c.y * 4 + c.x) * 4], c.expected);
}

TEST(ScaleBilinearTest, UniformPictureStaysUniformAndFourthByteIsNotWritten) {
  Padded source(37, 11, 3);
  for (std::size_t i = 0; i < source.bytes.size(); i += 4) {
    // Filling in steps of four across the whole buffer, padding and slack included, makes every
    // neighbour any kernel reads the same colour, so any weighting must return it exactly.
    source.bytes[i] = 255, source.bytes[i + 1] = 7, source.bytes[i + 2] = 128,
    source.bytes[i + 3] = 0;
  }
  ForEachSimdLevel([&](SimdLevel level) {
    Padded target(53, 29, 2, 0xAB);
    BilinearScaler(level).Scale(source.CView(), target.View());
    for (int y = 0; y < target.height; ++y) {
      // Running to width + 2 covers the two padding pixels of each row, which must keep 0xAB.
      for (int x = 0; x < target.width + 2; ++x) {
        const std::uint8_t* p = target.bytes.data() + y * target.stride + x * 4;
        if (x < target.width) {
          ASSERT_EQ(p[0], 255);
          ASSERT_EQ(p[1], 7);
          ASSERT_EQ(p[2], 128);
        } else {
          ASSERT_EQ(p[0], 0xAB) << "wrote past the row end";
        }
        ASSERT_EQ(p[3], 0xAB) << "fourth byte written";
      }
    }
  });
}

TEST(ScaleBilinearTest, LastSourceRowPairsWithItself) {
  // A one-row source: every target row is the horizontal blend of that row.
  Padded source(3, 1, 0);
  const std::uint8_t green[3] = {10, 20, 250};
  for (int i = 0; i < 3; ++i) source.bytes[i * 4 + 1] = green[i];
  ForEachSimdLevel([&](SimdLevel level) {
    Padded target(4, 3, 0);
    BilinearScaler(level).Scale(source.CView(), target.View());
    // step_x = 2 * 65536 / 4 = half a pixel: 10, 15, 20, 135.
    const int expected[4] = {10, 15, 20, 135};
    for (int y = 0; y < 3; ++y) {
      // With one source row, that row is both vertical neighbours, so all three target rows match.
      // At x = 3 the source position is 1.5: 20 + 0.5 * 230 = 135.
      for (int x = 0; x < 4; ++x) EXPECT_EQ(target.bytes[(y * 4 + x) * 4 + 1], expected[x]);
    }
  });
}

TEST(ScaleBilinearTest, EveryPathMatchesTheReferenceOnRandomPictures) {
  const std::uint32_t seed = wqtest::TestSeed(20240611);
  std::mt19937 random(seed);
  struct Size {
    int sw, sh, tw, th;
  };
  std::vector<Size> sizes = {
      {1, 1, 1, 1},         {1, 1, 17, 9},        {1, 5, 8, 40},         {5, 1, 40, 3},
      {2, 2, 1, 1},         {340, 255, 640, 480}, {340, 255, 1024, 768}, {340, 255, 340, 256},
      {340, 255, 170, 127}, {340, 255, 3, 2},     {340, 255, 1, 1},      {7, 3, 2000, 5},
      {2000, 3, 9, 4},      {9, 700, 13, 2},
  };
  std::uniform_int_distribution<int> dim(1, 70);
  // 150 random sizes, each side from 1 to 70, add small and odd shapes to the fixed list's extreme
  // ratios.
  for (int i = 0; i < 150; ++i)
    sizes.push_back({dim(random), dim(random), dim(random), dim(random)});

  for (const Size& s : sizes) {
    // The padding of 1 to 3 pixels follows from the width, so strides vary between sizes.
    Padded source(s.sw, s.sh, 1 + s.sw % 3);
    for (auto& b : source.bytes) b = static_cast<std::uint8_t>(random());
    // Some pictures with only extreme values, where a wrong carry shows.
    if (s.sw % 4 == 0) {
      for (auto& b : source.bytes) b = (b & 1) ? 255 : 0;
    }
    // expected is pre-filled with 0x5A just as actual is, so the whole-vector comparison also
    // checks that padding and slack are left untouched.
    Padded expected(s.tw, s.th, 1, 0x5A);
    ScaleBilinearReference(source.CView(), expected.View());
    Padded second_source = source;
    // b * 7 + 3 wraps modulo 256, and every byte changes because 6b + 3 is odd.
    for (auto& b : second_source.bytes) b = static_cast<std::uint8_t>(b * 7 + 3);
    Padded second_expected(s.tw, s.th, 1, 0x5A);
    ScaleBilinearReference(second_source.CView(), second_expected.View());
    // When ForEachSimdLevel returns false, the test returns at once instead of checking further
    // sizes. An ASSERT inside the lambda ends only that level's run.
    if (!ForEachSimdLevel(seed, [&](SimdLevel level) {
          Padded actual(s.tw, s.th, 1, 0x5A);
          BilinearScaler scaler(level);
          scaler.Scale(source.CView(), actual.View());
          ASSERT_EQ(FirstDifference(actual.bytes, expected.bytes), -1)
              << s.sw << "x" << s.sh << " -> " << s.tw << "x" << s.th;
          // A second picture through the same scaler (kept tables, fresh rows).
          Padded again(s.tw, s.th, 1, 0x5A);
          scaler.Scale(second_source.CView(), again.View());
          ASSERT_EQ(FirstDifference(again.bytes, second_expected.bytes), -1)
              << "second picture " << s.sw << "x" << s.sh << " -> " << s.tw << "x" << s.th;
        }))
      return;
  }
}

TEST(ScaleBilinearTest, EmptyTargetIsLeftAloneAndEmptySourceIsRefused) {
  Padded source(4, 4, 0);
  Padded target(4, 4, 0);
  PictureView empty{target.bytes.data(), 0, 4, 16};
  // A zero-width target is accepted without an exception. A null zero-size source, and a
  // zero-height source given to the reference, both throw std::invalid_argument.
  EXPECT_NO_THROW(ScaleBilinear(source.CView(), empty));
  EXPECT_THROW(ScaleBilinear(ConstPictureView{nullptr, 0, 0, 0}, target.View()),
               std::invalid_argument);
  EXPECT_THROW(
      ScaleBilinearReference(ConstPictureView{source.bytes.data(), 4, 0, 16}, target.View()),
      std::invalid_argument);
}

}  // namespace
}  // namespace wq
