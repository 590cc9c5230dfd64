// ScaleBilinear beside libyuv's ARGBScale (kFilterBilinear) on the same
// pictures in the same run. Each iteration times both; the counters report
// the fastest time of each and their ratio (ours / libyuv), so that noise from
// other work on the machine cancels out as far as it can.
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "alloc_counter.h"
#include "core/platform/simd.h"
#include "core/player/presentation.h"
#include "core/player/scale_bilinear.h"
#include "core/player/surface.h"
#include "simd_levels.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSourceWidth = 340;
constexpr int kSourceHeight = 255;

// A decoded-looking picture: smooth gradients with noise in the video range
// 16..235 (so that the automatic levels have work to do), fourth byte 0.
wq::Surface SourcePicture() {
  wq::Surface picture(kSourceWidth, 256);
  std::mt19937 random(7);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      std::uint8_t* p = picture.pixels() + y * picture.stride() + x * 4;
      const auto video = [](unsigned v) {
        return static_cast<std::uint8_t>(16 + (v & 255) * 219 / 255);
      };
      p[0] = video(x + (random() & 15));
      p[1] = video(y + (random() & 15));
      p[2] = video((x ^ y) + (random() & 15));
      p[3] = 0;
    }
  }
  return picture;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_ScaleBilinearVsLibyuv(benchmark::State& state) {
  const int tw = static_cast<int>(state.range(0));
  const int th = static_cast<int>(state.range(1));
  const wq::Surface source_picture = SourcePicture();
  const wq::ConstPictureView source{source_picture.pixels(), kSourceWidth, kSourceHeight,
                                    source_picture.stride()};
  wq::Surface ours(tw, th), theirs(tw, th), reference(tw, th);
  wq::BilinearScaler scaler;
  wq::ScaleBilinearReference(source, reference.View());
  scaler.Scale(source, ours.View());  // builds the tables for this size

  double best_ours = 1e9, best_libyuv = 1e9, total_ours = 0, total_libyuv = 0;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    const std::uint64_t before = wqbench::AllocationCount();
    scaler.Scale(source, ours.View());
    allocations += wqbench::AllocationCount() - before;
    const auto b = Clock::now();
    libyuv::ARGBScale(source.pixels, source.stride, kSourceWidth, kSourceHeight, theirs.pixels(),
                      theirs.stride(), tw, th, libyuv::kFilterBilinear);
    const auto c = Clock::now();
    benchmark::DoNotOptimize(ours.pixels());
    benchmark::DoNotOptimize(theirs.pixels());
    best_ours = std::min(best_ours, Seconds(b - a));
    best_libyuv = std::min(best_libyuv, Seconds(c - b));
    total_ours += Seconds(b - a);
    total_libyuv += Seconds(c - b);
  }
  const bool exact =
      std::equal(ours.pixels(), ours.pixels() + ours.size_bytes(), reference.pixels());
  state.counters["ours_us"] = best_ours * 1e6;
  state.counters["libyuv_us"] = best_libyuv * 1e6;
  state.counters["ratio"] = best_ours / best_libyuv;
  state.counters["mean_ratio"] = total_ours / total_libyuv;
  state.counters["exact"] = exact ? 1 : 0;
  state.counters["allocs_per_scale"] =
      static_cast<double>(allocations) /
      static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.SetLabel(wq::SimdName(scaler.Level()));
  if (!exact) state.SkipWithError("ScaleBilinear differs from its scalar reference");
}
BENCHMARK(BM_ScaleBilinearVsLibyuv)
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Unit(benchmark::kMicrosecond);

void BM_ScaleBilinearLevel(benchmark::State& state) {
  const auto level = static_cast<wq::SimdLevel>(state.range(0));
  const wq::Surface source_picture = SourcePicture();
  const wq::ConstPictureView source{source_picture.pixels(), kSourceWidth, kSourceHeight,
                                    source_picture.stride()};
  wq::Surface target(1024, 768);
  wq::BilinearScaler scaler(level);
  for (auto _ : state) {
    scaler.Scale(source, target.View());
    benchmark::DoNotOptimize(target.pixels());
  }
  state.SetLabel(wq::SimdName(level));
}
void EverySimdLevel(benchmark::internal::Benchmark* benchmark) {
  for (wq::SimdLevel level : wqbench::LevelsWithTheirOwnKernels(wq::scale_detail::RowKernelsFor))
    benchmark->Arg(static_cast<int>(level));
}
BENCHMARK(BM_ScaleBilinearLevel)->Apply(EverySimdLevel)->Unit(benchmark::kMicrosecond);

// Text is drawn by Qt in the program; here a stand-in paints the opaque white
// box a line of text would take (16 rows, 7 pixels a character), so that the
// figure covers everything the core does per frame but Qt's glyphs.
class BoxText : public wq::TextRenderer {
 public:
  void DrawText(std::uint8_t* pixels, int width, int height, int stride, int x, int y,
                std::string_view utf8) override {
    const int right = std::min(width, x + 7 * wq::CharacterCount(utf8));
    for (int row = std::max(y, 0); row < std::min(height, y + 16); ++row) {
      const int left = std::max(x, 0);
      if (right > left)
        std::memset(pixels + row * stride + left * 4, 0xFF,
                    static_cast<std::size_t>(right - left) * 4);
    }
  }
};

wq::FrameHeader BenchHeader() {
  wq::FrameHeader h;
  h.SetFlags(0x41);
  h.SetTitleKey(0x0202);
  h.SetDateTime(wq::DateTime{2012, 3, 7, 14, 5, 9});
  h.SetFps(25);
  h.SetCause(2);
  h.SetSpeedPresent(true);
  h.SetSpeed(87);
  h.SetIndicators(2);
  h.SetGpsChars("5545.1234", "03736.0000");
  h.SetAzimuthHalf(67);
  h.SetDistance(12345678);
  return h;
}

// The whole presentation of one frame at 1024 x 768 with every adjustment on
// (Flip, Flop, АРУ, the gamma box with the slider at range(1) (20 is its
// start value, where gamma itself is the identity), sharpness 2) and titles,
// beside libyuv's bilinear scaling of the same picture alone.
void BM_DrawFrameVsLibyuvScale(benchmark::State& state) {
  const bool quad = state.range(0) != 0;
  const int gamma = static_cast<int>(state.range(1));
  constexpr int kWidth = 1024, kHeight = 768;
  const wq::Surface source = SourcePicture();
  wq::Surface theirs(kWidth, kHeight);
  wq::Presentation presentation;
  BoxText text;
  wq::FrameHeader header = BenchHeader();
  wq::PresentationSettings settings;
  settings.layout = quad ? wq::CameraLayout::Quad : wq::CameraLayout::All;
  settings.flip = settings.flop = settings.levels = settings.gamma_on = true;
  settings.gamma = gamma;
  settings.sharpen = 2;
  // Surfaces get their size on the first frame; frames after it allocate nothing.
  presentation.DrawFrame(source.pixels(), header, settings, kWidth, kHeight, &text);

  double best_ours = 1e9, best_libyuv = 1e9;
  std::uint64_t allocations = 0;
  int frame = 0;
  for (auto _ : state) {
    header.SetFlags(static_cast<std::uint8_t>(0x40 | (frame & 3)));  // the four cameras in turn
    header.SetAzimuthHalf(static_cast<std::uint8_t>(frame++ % 180));
    const auto a = Clock::now();
    const std::uint64_t before = wqbench::AllocationCount();
    presentation.DrawFrame(source.pixels(), header, settings, kWidth, kHeight, &text);
    benchmark::DoNotOptimize(presentation.ShowFrameInfo(header, settings).count);
    allocations += wqbench::AllocationCount() - before;
    const auto b = Clock::now();
    libyuv::ARGBScale(source.pixels(), source.stride(), kSourceWidth, kSourceHeight,
                      theirs.pixels(), theirs.stride(), kWidth, kHeight, libyuv::kFilterBilinear);
    const auto c = Clock::now();
    benchmark::DoNotOptimize(presentation.pixels());
    benchmark::DoNotOptimize(theirs.pixels());
    best_ours = std::min(best_ours, Seconds(b - a));
    best_libyuv = std::min(best_libyuv, Seconds(c - b));
  }
  state.counters["ours_us"] = best_ours * 1e6;
  state.counters["libyuv_scale_us"] = best_libyuv * 1e6;
  state.counters["ratio"] = best_ours / best_libyuv;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) /
      static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.SetLabel(std::string(quad ? "quad" : "single") + ", gamma " + std::to_string(gamma) +
                 "/20");
}
BENCHMARK(BM_DrawFrameVsLibyuvScale)
    ->Args({0, 28})
    ->Args({0, 20})
    ->Args({1, 28})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
