// The frame decoder beside libyuv's I420ToARGB on a frame of the same size
// (340 x 256), in the same run. Every decode variant runs at each SIMD level
// the CPU has (scalar included, for comparison); the summary at the end
// gives the ratio to libyuv and the heap allocations per decoded frame.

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
#include "platform/simd.h"
#include "recording/decoder.h"
#include "recording/layout.h"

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

constexpr wq::SimdLevel kLevels[] = {wq::SimdLevel::Scalar, wq::SimdLevel::Sse2, wq::SimdLevel::Avx2};

// Seeded random bytes: the decoder's work does not depend on the picture.
std::vector<std::uint8_t> RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

std::uint64_t g_allocations_measured = 0;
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
  const double allocs = static_cast<double>(wqbench::AllocationCount() - before) / static_cast<double>(decodes);
  state.counters["allocs_per_decode"] = allocs;
  state.counters["decodes_per_iteration"] = variant.alternate ? 2 : 1;
  g_allocs_per_decode[name] = allocs;
}

void BM_LibyuvI420ToArgb(benchmark::State& state) {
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
}

// Keeps the mean real time per iteration of every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      times_ns[run.benchmark_name()] = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times_ns;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string libyuv_name = "libyuv_I420ToARGB/340x256";
  benchmark::RegisterBenchmark(libyuv_name.c_str(), BM_LibyuvI420ToArgb);
  std::vector<std::pair<std::string, const Variant*>> names;
  for (const Variant& variant : kVariants) {
    for (wq::SimdLevel level : kLevels) {
      if (!wq::CpuSupports(level)) continue;
      const std::string name = std::string("Decode/") + variant.name + "/" + wq::SimdName(level);
      benchmark::RegisterBenchmark(name.c_str(), BM_Decode, variant, level, name);
      names.emplace_back(name, &variant);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const auto peer = reporter.times_ns.find(libyuv_name);
  if (peer == reporter.times_ns.end()) return 0;  // filtered out: no ratios to give
  std::printf("\nlibyuv I420ToARGB 340x256: %.0f ns\n", peer->second);
  std::printf("%-42s %12s %10s %7s %6s %14s\n", "decode (per decoded frame)", "ns/decode", "libyuv ns", "ratio",
              "goal", "allocs/decode");
  bool all_met = true;
  for (const auto& [name, variant] : names) {
    const auto it = reporter.times_ns.find(name);
    if (it == reporter.times_ns.end()) continue;
    const double per_decode = it->second / (variant->alternate ? 2 : 1);
    const double ratio = per_decode / peer->second;
    const double allocs = g_allocs_per_decode[name];
    const bool scalar = name.ends_with("/scalar");
    const bool met = ratio <= variant->goal && allocs == 0;
    if (!scalar && !met) all_met = false;
    std::printf("%-42s %12.0f %10.0f %7.2f %6.1f %14.0f%s\n", name.c_str(), per_decode, peer->second, ratio,
                variant->goal, allocs, scalar ? "  (reference)" : met ? "" : "  GOAL MISSED");
  }
  std::printf("%s\n", all_met ? "every SIMD decode meets its goal" : "some SIMD decode misses its goal");
  return 0;
}
