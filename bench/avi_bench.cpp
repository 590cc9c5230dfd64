// The AVI export beside its peers, in the same run, on a generated
// recording of 80 colour records presented at 640 x 480:
//  - the Motion JPEG export (read, decode, present, compress, write) beside
//    libjpeg-turbo compressing the same presented pictures alone; goal: at
//    least 0.6 of its frame rate (CPU time: the machine is shared);
//  - the uncompressed 24-bit export beside a plain write() of the same bytes
//    in frame-sized pieces to the same folder, both in MB/s of wall time:
//    once into the page cache, once synced to the disk (fsync at the end).
// The summary at the end gives the ratios and the heap allocations per
// exported frame. Run with --benchmark_repetitions=N to take each figure's
// fastest repetition.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/export/avi_export.h"
#include "export_bench_window.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

std::string TempPath(const char* name) { return wq_bench::TempPath("avi", name); }
const std::string& Recording() { return wq_bench::Recording("avi"); }

struct Window : wq_bench::Window {
  explicit Window(std::vector<std::vector<std::uint8_t>>* keep = nullptr)
      : wq_bench::Window(Recording(), kWidth, kHeight, keep) {}
};

wq::AviExportSettings Settings(const std::string& file, bool mjpeg) {
  wq::AviExportSettings s;
  s.property.file_name = file;
  s.property.width = kWidth;
  s.property.height = kHeight;
  s.property.rate = 5;
  s.property.pixel_format = wq::AviPixelFormat::Bits24;
  s.property.compression = mjpeg;
  s.handler = mjpeg ? wq::FourCc('M', 'J', 'P', 'G') : 0;
  s.show_compressor_dialog = false;
  return s;
}

// The presented pictures of every record, made once.
const std::vector<std::vector<std::uint8_t>>& Presented() {
  static const std::vector<std::vector<std::uint8_t>> pictures = [] {
    std::vector<std::vector<std::uint8_t>> keep;
    Window w(&keep);
    const std::string out = TempPath("presented.avi");
    wq::ExportBlockAvi(w.Engine(), w, w, Settings(out, false));
    std::remove(out.c_str());
    return keep;
  }();
  return pictures;
}

std::map<std::string, double> g_allocs_per_frame;
std::map<std::string, double> g_bytes_per_iteration;

// Waits until the file has reached the disk.
void Sync(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void BM_Export(benchmark::State& state, bool mjpeg, bool sync, std::string name) {
  const std::string out = TempPath(mjpeg ? "mjpeg.avi" : "dib.avi");
  Window w;
  int frames = 0;
  std::int64_t bytes = 0;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = wqbench::AllocationCount();
    const wq::AviExportResult r = wq::ExportBlockAvi(w.Engine(), w, w, Settings(out, mjpeg));
    allocs += wqbench::AllocationCount() - before;
    if (sync) Sync(out);
    if (r.frames == 0) state.SkipWithError("nothing exported");
    frames += r.frames;
    bytes += mjpeg ? 0 : static_cast<std::int64_t>(r.frames) * kHeight * ((kWidth * 3 + 3) & ~3);
  }
  state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  if (!mjpeg) {
    state.SetBytesProcessed(bytes);
    g_bytes_per_iteration[name] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations());
  }
  g_allocs_per_frame[name] = frames > 0 ? static_cast<double>(allocs) / frames : 0;
  std::remove(out.c_str());
}

void BM_TurboJpeg(benchmark::State& state) {
  const auto& pictures = Presented();
  tjhandle handle = tjInitCompress();
  unsigned long capacity = tjBufSize(kWidth, kHeight, TJSAMP_420);
  unsigned char* buffer = tjAlloc(static_cast<int>(capacity));
  std::int64_t frames = 0;
  for (auto _ : state) {
    for (const auto& p : pictures) {
      unsigned long size = capacity;
      // The export's settings: quality 5000 of 10000, 4:2:0, blue-green-red-x.
      if (tjCompress2(handle, p.data(), kWidth, kWidth * 4, kHeight, TJPF_BGRX, &buffer, &size,
                      TJSAMP_420, 50, TJFLAG_NOREALLOC) != 0)
        state.SkipWithError(tjGetErrorStr2(handle));
      benchmark::DoNotOptimize(buffer[0]);
    }
    frames += static_cast<std::int64_t>(pictures.size());
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  tjFree(buffer);
  tjDestroy(handle);
}

void BM_PlainWrite(benchmark::State& state, bool sync) {
  const std::string out = TempPath("plain.bin");
  const std::size_t frame = static_cast<std::size_t>(kHeight) * ((kWidth * 3 + 3) & ~3);
  const std::vector<std::uint8_t> data(frame + 8, 0x5A);
  const std::size_t frames = Presented().size();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    ::unlink(out.c_str());
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    for (std::size_t k = 0; k < frames; ++k) {
      if (::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
        state.SkipWithError("write failed");
    }
    if (sync) ::fsync(fd);
    ::close(fd);
    bytes += static_cast<std::int64_t>(frames * frame);
  }
  state.SetBytesProcessed(bytes);
  std::remove(out.c_str());
}

// Keeps the CPU and wall time per iteration and the counters of every run.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double iterations = static_cast<double>(run.iterations);
      Keep(cpu_s, run.benchmark_name(), run.cpu_accumulated_time / iterations);
      Keep(real_s, run.benchmark_name(), run.real_accumulated_time / iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> cpu_s, real_s;

 private:
  static void Keep(std::map<std::string, double>& m, const std::string& name, double v) {
    const std::string base = name.substr(0, name.find("/repeats:"));
    auto it = m.find(base);
    if (it == m.end() || v < it->second) m[base] = v;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mjpeg = "AviExport/mjpeg/640x480";
  const std::string turbo = "libturbojpeg/same_pictures/640x480";
  benchmark::RegisterBenchmark(mjpeg.c_str(), BM_Export, true, false, mjpeg)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(turbo.c_str(), BM_TurboJpeg)->Unit(benchmark::kMillisecond);
  // Wall time for the writes; UseRealTime adds "/real_time" to the names.
  struct DiskPair {
    const char* what;
    bool sync;
    std::string dib, plain;
  };
  const DiskPair pairs[] = {
      {"page cache", false, "AviExport/uncompressed24/640x480", "write/same_bytes"},
      {"synced to disk", true, "AviExport/uncompressed24/640x480/fsync", "write/same_bytes/fsync"},
  };
  for (const DiskPair& p : pairs) {
    benchmark::RegisterBenchmark(p.dib.c_str(), BM_Export, false, p.sync, p.dib + "/real_time")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(p.plain.c_str(), BM_PlainWrite, p.sync)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const double frames = static_cast<double>(Presented().size());
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::remove(Recording().c_str());

  std::printf("\n%.0f records presented at %dx%d per iteration\n", frames, kWidth, kHeight);
  const auto has = [&](const std::string& n) { return reporter.cpu_s.count(n) > 0; };
  if (has(mjpeg) && has(turbo)) {
    const double export_fps = frames / reporter.cpu_s[mjpeg];
    const double turbo_fps = frames / reporter.cpu_s[turbo];
    const double ratio = export_fps / turbo_fps;
    std::printf(
        "Motion JPEG export %.0f frames/s CPU, libturbojpeg alone %.0f frames/s: %.2fx (goal "
        "0.60x) %s; "
        "%.1f allocations per frame\n",
        export_fps, turbo_fps, ratio, ratio >= 0.6 ? "met" : "MISSED", g_allocs_per_frame[mjpeg]);
  }
  for (const DiskPair& p : pairs) {
    const std::string dib = p.dib + "/real_time", plain = p.plain + "/real_time";
    if (!has(dib) || !has(plain)) continue;
    const double bytes = g_bytes_per_iteration[dib];
    const double export_mbs = bytes / reporter.real_s[dib] / 1e6;
    const double plain_mbs = bytes / reporter.real_s[plain] / 1e6;
    std::printf(
        "uncompressed export, %s: %.0f MB/s, plain write of the same bytes %.0f MB/s: %.2fx; "
        "%.1f allocations per frame\n",
        p.what, export_mbs, plain_mbs, export_mbs / plain_mbs, g_allocs_per_frame[dib]);
  }
  return 0;
}
