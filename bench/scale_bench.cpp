// ScaleBilinear beside libyuv's ARGBScale (kFilterBilinear) on the same
// pictures in the same run. Each iteration times both; the counters report
// the fastest time of each and their ratio (ours / libyuv), so that noise from
// other work on the machine cancels out as far as it can.
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "platform/simd.h"
#include "player/scale_bilinear.h"
#include "player/surface.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSourceWidth = 340;
constexpr int kSourceHeight = 255;

// A decoded-looking picture: smooth gradients with noise, fourth byte 0.
wq::Surface SourcePicture() {
  wq::Surface picture(kSourceWidth, 256);
  std::mt19937 random(7);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      std::uint8_t* p = picture.pixels() + y * picture.stride() + x * 4;
      p[0] = static_cast<std::uint8_t>((x + (random() & 15)) & 255);
      p[1] = static_cast<std::uint8_t>((y + (random() & 15)) & 255);
      p[2] = static_cast<std::uint8_t>(((x ^ y) + (random() & 15)) & 255);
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
  const wq::ConstPictureView source{source_picture.pixels(), kSourceWidth, kSourceHeight, source_picture.stride()};
  wq::Surface ours(tw, th), theirs(tw, th), reference(tw, th);
  wq::BilinearScaler scaler;
  wq::ScaleBilinearReference(source, reference.View());

  double best_ours = 1e9, best_libyuv = 1e9, total_ours = 0, total_libyuv = 0;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    const std::uint64_t before = wqbench::AllocationCount();
    scaler.Scale(source, ours.View());
    allocations += wqbench::AllocationCount() - before;
    const auto b = Clock::now();
    libyuv::ARGBScale(source.pixels, source.stride, kSourceWidth, kSourceHeight, theirs.pixels(), theirs.stride(),
                      tw, th, libyuv::kFilterBilinear);
    const auto c = Clock::now();
    benchmark::DoNotOptimize(ours.pixels());
    benchmark::DoNotOptimize(theirs.pixels());
    best_ours = std::min(best_ours, Seconds(b - a));
    best_libyuv = std::min(best_libyuv, Seconds(c - b));
    total_ours += Seconds(b - a);
    total_libyuv += Seconds(c - b);
  }
  const bool exact = std::equal(ours.pixels(), ours.pixels() + ours.size_bytes(), reference.pixels());
  state.counters["ours_us"] = best_ours * 1e6;
  state.counters["libyuv_us"] = best_libyuv * 1e6;
  state.counters["ratio"] = best_ours / best_libyuv;
  state.counters["mean_ratio"] = total_ours / total_libyuv;
  state.counters["exact"] = exact ? 1 : 0;
  state.counters["allocs_per_scale"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.SetLabel(wq::SimdName(scaler.Level()));
  if (!exact) state.SkipWithError("ScaleBilinear differs from its scalar reference");
}
BENCHMARK(BM_ScaleBilinearVsLibyuv)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMicrosecond);

void BM_ScaleBilinearLevel(benchmark::State& state) {
  const auto level = static_cast<wq::SimdLevel>(state.range(0));
  if (!wq::CpuSupports(level)) {
    state.SkipWithError("CPU lacks this level");
    return;
  }
  const wq::Surface source_picture = SourcePicture();
  const wq::ConstPictureView source{source_picture.pixels(), kSourceWidth, kSourceHeight, source_picture.stride()};
  wq::Surface target(1024, 768);
  wq::BilinearScaler scaler(level);
  for (auto _ : state) {
    scaler.Scale(source, target.View());
    benchmark::DoNotOptimize(target.pixels());
  }
  state.SetLabel(wq::SimdName(level));
}
BENCHMARK(BM_ScaleBilinearLevel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
