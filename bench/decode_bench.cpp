// The frame decoder beside libyuv's I420ToARGB on a frame of the same size
// (340 x 256), in the same run. Every decode variant runs at each SIMD level
// there is (scalar included, for comparison; WQ_SIMD_LEVEL caps them). libyuv runs twice: with
// every instruction set it finds, and with AVX and above masked off (its
// SSSE3 rows), the peer of our SSE2 level. The summary at the end gives the
// ratios, on CPU time (the machine is shared, so wall time picks up other
// work), and the heap allocations per decoded frame. Run with
// --benchmark_repetitions=N to take each figure's fastest repetition.

#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/platform/simd.h"
#include "core/recording/decoder.h"
#include "core/recording/decoder_kernels.h"
#include "core/recording/layout.h"
#include "simd_levels.h"

namespace {

struct Variant {
  const char* name;
  bool unpacked;
  bool colour;
  bool alternate;  // decode a colour and a monochrome record in turn
  double goal;     // allowed ratio to libyuv
};

constexpr Variant kVariants[] = {
    {"packed_colour", false, true, false, 2.0},
    {"packed_mono", false, false, false, 2.0},
    {"packed_colour_then_mono", false, true, true, 2.0},
    {"unpacked_colour", true, true, false, 1.5},
    {"unpacked_mono", true, false, false, 1.5},
};

// Seeded random bytes: the decoder's work does not depend on the picture.
std::vector<std::uint8_t> RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

std::map<std::string, double> g_allocs_per_decode;

void BM_Decode(benchmark::State& state, Variant variant, wq::SimdLevel level, std::string name) {
  const auto colour_record = RandomBytes(wq::RecordBytes(true, variant.unpacked), 1);
  const auto mono_record = RandomBytes(wq::RecordBytes(false, variant.unpacked), 2);
  auto decoder = std::make_unique<wq::Decoder>(level);
  std::vector<std::uint8_t> out(wq::kPictureBytes);
  const std::uint8_t* record = variant.colour ? colour_record.data() : mono_record.data();
  decoder->Decode(record, variant.unpacked, out.data(), variant.colour);

  const std::uint64_t before = wqbench::AllocationCount();
  for (auto _ : state) {
    if (variant.alternate) {
      decoder->Decode(colour_record.data(), variant.unpacked, out.data(), true);
      benchmark::ClobberMemory();
      decoder->Decode(mono_record.data(), variant.unpacked, out.data(), false);
    } else {
      decoder->Decode(record, variant.unpacked, out.data(), variant.colour);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  const std::uint64_t decodes = state.iterations() * (variant.alternate ? 2 : 1);
  const double allocs =
      static_cast<double>(wqbench::AllocationCount() - before) / static_cast<double>(decodes);
  state.counters["allocs_per_decode"] = allocs;
  state.counters["decodes_per_iteration"] = variant.alternate ? 2 : 1;
  g_allocs_per_decode[name] = allocs;
}

void BM_LibyuvI420ToArgb(benchmark::State& state, bool below_avx) {
  constexpr int kAvxAndAbove = libyuv::kCpuHasAVX | libyuv::kCpuHasAVX2 | libyuv::kCpuHasAVX512BW |
                               libyuv::kCpuHasAVX512VL | libyuv::kCpuHasAVX512VNNI |
                               libyuv::kCpuHasAVX512VBMI | libyuv::kCpuHasAVX512VBMI2 |
                               libyuv::kCpuHasAVX512VBITALG | libyuv::kCpuHasAVX512VPOPCNTDQ |
                               libyuv::kCpuHasFMA3 | libyuv::kCpuHasF16C | libyuv::kCpuHasGFNI;
  libyuv::MaskCpuFlags(below_avx ? ~kAvxAndAbove : -1);
  constexpr int kWidth = wq::kPictureWidth, kHeight = wq::kPictureHeight;
  const auto y = RandomBytes(kWidth * kHeight, 3);
  const auto u = RandomBytes(kWidth / 2 * kHeight / 2, 4);
  const auto v = RandomBytes(kWidth / 2 * kHeight / 2, 5);
  std::vector<std::uint8_t> out(wq::kPictureBytes);
  for (auto _ : state) {
    libyuv::I420ToARGB(y.data(), kWidth, u.data(), kWidth / 2, v.data(), kWidth / 2, out.data(),
                       kWidth * 4, kWidth, kHeight);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  libyuv::MaskCpuFlags(-1);
}

// Keeps the mean real time per iteration of every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      // With --benchmark_repetitions the fastest repetition stands: other
      // work on the machine only ever adds time.
      const double iterations = static_cast<double>(run.iterations);
      Keep(cpu_ns, run.benchmark_name(), run.cpu_accumulated_time * 1e9 / iterations);
      Keep(real_ns, run.benchmark_name(), run.real_accumulated_time * 1e9 / iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> cpu_ns, real_ns;

 private:
  static void Keep(std::map<std::string, double>& times, const std::string& name, double ns) {
    const auto it = times.find(name);
    if (it == times.end() || ns < it->second) times[name] = ns;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string libyuv_name = "libyuv_I420ToARGB/340x256";
  const std::string libyuv_ssse3_name = "libyuv_I420ToARGB/340x256/no_avx";
  benchmark::RegisterBenchmark(libyuv_name.c_str(), BM_LibyuvI420ToArgb, false);
  benchmark::RegisterBenchmark(libyuv_ssse3_name.c_str(), BM_LibyuvI420ToArgb, true);
  struct Entry {
    std::string name;
    const Variant* variant;
    wq::SimdLevel level;
  };
  const std::vector<wq::SimdLevel> levels =
      wqbench::LevelsWithTheirOwnKernels(wq::DecoderKernelsFor);
  std::vector<Entry> entries;
  for (const Variant& variant : kVariants) {
    for (wq::SimdLevel level : levels) {
      const std::string name = std::string("Decode/") + variant.name + "/" + wq::SimdName(level);
      benchmark::RegisterBenchmark(name.c_str(), BM_Decode, variant, level, name);
      entries.push_back({name, &variant, level});
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const auto peer = reporter.cpu_ns.find(libyuv_name);
  const auto peer_ssse3 = reporter.cpu_ns.find(libyuv_ssse3_name);
  if (peer == reporter.cpu_ns.end() || peer_ssse3 == reporter.cpu_ns.end())
    return 0;  // filtered out
  std::printf(
      "\nlibyuv I420ToARGB 340x256: %.0f ns CPU (%.0f ns wall); without AVX (SSSE3): %.0f ns CPU\n",
      peer->second, reporter.real_ns[libyuv_name], peer_ssse3->second);
  std::printf("%-40s %10s %10s %8s %10s %5s %7s\n", "decode, per decoded frame", "CPU ns",
              "wall ns", "/libyuv", "/no-AVX", "goal", "allocs");
  bool all_met = true;
  for (const Entry& e : entries) {
    const auto it = reporter.cpu_ns.find(e.name);
    if (it == reporter.cpu_ns.end()) continue;
    const int decodes = e.variant->alternate ? 2 : 1;
    const double cpu = it->second / decodes;
    const double wall = reporter.real_ns[e.name] / decodes;
    const double ratio = cpu / peer->second;
    const double ratio_ssse3 = cpu / peer_ssse3->second;
    const double allocs = g_allocs_per_decode[e.name];
    // Each SIMD level is held to its goal beside libyuv on a comparable
    // instruction set: AVX2 beside libyuv at its best, SSE2 beside its SSSE3 rows.
    const double judged = e.level == wq::SimdLevel::Sse2 ? ratio_ssse3 : ratio;
    const bool met = judged <= e.variant->goal && allocs == 0;
    const char* verdict = e.level == wq::SimdLevel::Scalar ? "  reference"
                          : met                            ? "  met"
                                                           : "  MISSED";
    if (e.level != wq::SimdLevel::Scalar && !met) all_met = false;
    std::printf("%-40s %10.0f %10.0f %8.2f %10.2f %5.1f %7.0f%s\n", e.name.c_str(), cpu, wall,
                ratio, ratio_ssse3, e.variant->goal, allocs, verdict);
  }
  std::printf("%s\n", all_met ? "every SIMD decode meets its goal with no allocation"
                              : "some SIMD decode misses its goal");
  return 0;
}
