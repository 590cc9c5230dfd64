// The search pass over a 4.5 GiB recording with the default step of 100,
// beside a plain pread loop that reads the same Units at the same offsets,
// in the same run. The recording is a sparse file in /tmp holding a frame
// record (every third one colour) at each position the pass examines and
// nothing else; it is removed at the end. Before timing, the pass is checked
// to read exactly one Unit per examined position and to keep every record.
// Each iteration times both readers, in turn first, on the thread's CPU
// clock (reads from the page cache are CPU work, and the machine is shared:
// wall time would pick up other work); the counters give the fastest time of
// each and their ratio (pass / pread), goal at most 1.1, and the ratio of
// the totals.
// The speed timeline pass reads the same headers: it is timed beside the
// search pass with step 1 over the same recording, in turn first, goal at
// most 1.1 as well.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/clips/search_pass.h"
#include "core/platform/byte_stream.h"
#include "core/player/playback_engine.h"
#include "core/recording/frame_header.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"
#include "core/timeline/timeline_pass.h"

namespace {

constexpr std::int64_t kRecordingBytes = 4608LL * 1024 * 1024;  // 4.5 GiB
constexpr int kStep = 100;
constexpr double kGoal = 1.1;

struct Recording {
  std::string path;
  bool unpacked = false;
  std::vector<std::int64_t> offsets;  // the positions the pass examines
};

Recording g_recordings[2];

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Writes the sparse recording: a frame record at every position a pass with
// step 100 examines, each jump as long as its record says.
Recording MakeRecording(bool unpacked) {
  Recording r;
  r.unpacked = unpacked;
  r.path = "/tmp/wq_search_bench_" + std::to_string(::getpid()) +
           (unpacked ? "_unpacked.wq" : "_packed.wq");
  const int fd = ::open(r.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) Fail("cannot create " + r.path);
  const std::int64_t unit = wq::UnitSize(unpacked);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(unit), 0);
  std::uint32_t counter = 0;
  // A half-written recording is no use to anyone: it goes again on failure.
  auto fail = [&](const std::string& what) {
    const int saved = errno;
    ::close(fd);
    std::remove(r.path.c_str());
    errno = saved;
    Fail(what + " " + r.path);
  };
  for (std::int64_t p = 0; p + unit <= kRecordingBytes;) {
    const bool colour = counter % 3 == 0;
    wq::FrameHeader h;
    h.SetFlags(static_cast<std::uint8_t>((counter % 4) | (colour ? wq::flag::kColour : 0) |
                                         (unpacked ? wq::flag::kUnpacked : 0)));
    h.SetFrameCounter(counter++);
    h.SetDateTime(wq::DateTime{2012, 3, 7, 14, 5, 9});
    h.SetFps(5);
    h.SetSpeed(60);
    h.SealCrc();
    h.Scatter(record.data());
    if (::pwrite(fd, record.data(), record.size(), static_cast<off_t>(p)) !=
        static_cast<ssize_t>(record.size()))
      fail("cannot write");
    r.offsets.push_back(p);
    p += unit * kStep * (colour ? 3 : 2);
  }
  if (::ftruncate(fd, static_cast<off_t>(kRecordingBytes)) != 0) fail("cannot size");
  ::close(fd);
  return r;
}

// A headless main window: nothing drawn, no messages waiting.
class Host : public wq::PlaybackHost {
 public:
  void ProcessPendingMessages() override {}
  void PresentMain() override {}
  void PresentPip() override {}
};

// A file stream that notes every read, for the check before timing.
class CountingStream : public wq::FileStream {
 public:
  CountingStream(const std::string& path, std::vector<std::pair<std::int64_t, std::size_t>>* log)
      : FileStream(path), m_log(log) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    m_log->emplace_back(Position(), count);
    return FileStream::Read(buffer, count);
  }

 private:
  std::vector<std::pair<std::int64_t, std::size_t>>* m_log;
};

wq::SearchSettings Settings() {
  wq::SearchSettings s;
  s.FillBySpeedCamera = true;  // mode A, every camera, any speed: every record is a clip
  s.Step = kStep;
  return s;
}

// Empty when the pass read exactly one Unit at each offset and kept them all.
std::string CheckOneUnitPerPosition(const Recording& r) {
  std::vector<std::pair<std::int64_t, std::size_t>> log;
  wq::RecordingSource source(
      [&](const std::string& path) { return std::make_unique<CountingStream>(path, &log); });
  source.Open(r.path, false);
  Host host;
  wq::PlaybackEngine engine(source, host);
  engine.OnSourceOpened();
  if (source.Unpacked() != r.unpacked) return "the layout was not detected";
  log.clear();
  wq::ClipIndex index;
  const wq::SearchOutcome outcome = wq::SearchPass(engine, host, Settings(), index);
  const auto unit = static_cast<std::size_t>(source.UnitSize());
  if (log.size() != r.offsets.size() ||
      outcome.examined != static_cast<std::int64_t>(r.offsets.size()))
    return "reads " + std::to_string(log.size()) + ", positions " +
           std::to_string(r.offsets.size());
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log[i].first != r.offsets[i] || log[i].second != unit)
      return "read " + std::to_string(i) + " differs";
  if (index.size() != r.offsets.size()) return "clips " + std::to_string(index.size());
  return {};
}

double ThreadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_SearchPassVsPread(benchmark::State& state) {
  const Recording& r = g_recordings[state.range(0)];
  if (const std::string fault = CheckOneUnitPerPosition(r); !fault.empty()) {
    state.SkipWithError(("the pass does not read one Unit per position: " + fault).c_str());
    return;
  }

  wq::RecordingSource source;
  source.Open(r.path, false);
  Host host;
  wq::PlaybackEngine engine(source, host);
  engine.OnSourceOpened();
  const wq::SearchSettings settings = Settings();
  wq::ClipIndex index;

  const int fd = ::open(r.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    state.SkipWithError("cannot open the recording for the pread loop");
    return;
  }
  const auto unit = static_cast<std::size_t>(wq::UnitSize(r.unpacked));
  std::vector<std::uint8_t> buffer(unit);

  double best_pass = 1e9, best_pread = 1e9, total_pass = 0, total_pread = 0;
  std::uint64_t allocations = 0;
  std::int64_t examined = 0;
  bool short_read = false;
  auto pass = [&] {
    const double a = ThreadSeconds();
    const std::uint64_t before = wqbench::AllocationCount();
    examined = wq::SearchPass(engine, host, settings, index).examined;
    allocations += wqbench::AllocationCount() - before;
    const double t = ThreadSeconds() - a;
    benchmark::DoNotOptimize(index.data());
    best_pass = std::min(best_pass, t);
    total_pass += t;
  };
  auto pread_loop = [&] {
    const double a = ThreadSeconds();
    std::uint64_t sum = 0;
    for (const std::int64_t offset : r.offsets) {
      if (::pread(fd, buffer.data(), unit, static_cast<off_t>(offset)) !=
          static_cast<ssize_t>(unit)) {
        short_read = true;
        break;
      }
      sum += buffer[0];
    }
    const double t = ThreadSeconds() - a;
    benchmark::DoNotOptimize(sum);
    best_pread = std::min(best_pread, t);
    total_pread += t;
  };
  bool pass_first = true;
  for (auto _ : state) {
    if (pass_first) {
      pass();
      pread_loop();
    } else {
      pread_loop();
      pass();
    }
    pass_first = !pass_first;
  }
  if (short_read) state.SkipWithError("pread came short");
  ::close(fd);
  state.counters["positions"] = static_cast<double>(r.offsets.size());
  state.counters["units_read_per_position"] =
      static_cast<double>(examined) / static_cast<double>(r.offsets.size());
  state.counters["pass_ms"] = best_pass * 1e3;
  state.counters["pread_ms"] = best_pread * 1e3;
  state.counters["ratio"] = best_pass / best_pread;
  state.counters["mean_ratio"] = total_pass / total_pread;
  state.counters["goal"] = kGoal;
  state.counters["within_goal"] = best_pass / best_pread <= kGoal ? 1 : 0;
  state.counters["allocs_per_pass"] =
      static_cast<double>(allocations) /
      static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.SetLabel(r.unpacked ? "unpacked" : "packed");
}
BENCHMARK(BM_SearchPassVsPread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TimelinePassVsSearchStep1(benchmark::State& state) {
  const Recording& r = g_recordings[state.range(0)];
  wq::RecordingSource source;
  source.Open(r.path, false);
  Host host;
  wq::PlaybackEngine engine(source, host);
  engine.OnSourceOpened();
  wq::SearchSettings settings = Settings();
  settings.Step = 1;
  wq::ClipIndex index;
  wq::SpeedSeries series;

  double best_timeline = 1e9, best_search = 1e9, total_timeline = 0, total_search = 0;
  std::int64_t timeline_units = 0, search_units = 0;
  std::size_t points = 0;
  auto timeline = [&] {
    const double a = ThreadSeconds();
    timeline_units = wq::TimelinePass(engine, host, 0, 0, series, 1).examined;
    const double t = ThreadSeconds() - a;
    points = series.Points().size();
    best_timeline = std::min(best_timeline, t);
    total_timeline += t;
  };
  auto search = [&] {
    const double a = ThreadSeconds();
    search_units = wq::SearchPass(engine, host, settings, index).examined;
    const double t = ThreadSeconds() - a;
    benchmark::DoNotOptimize(index.data());
    best_search = std::min(best_search, t);
    total_search += t;
  };
  // Whichever pass read the file first would pay for bringing it into the
  // page cache; both read it once untimed.
  wq::TimelinePass(engine, host, 0, 0, series, 1);
  wq::SearchPass(engine, host, settings, index);
  best_timeline = best_search = 1e9;
  bool timeline_first = true;
  for (auto _ : state) {
    if (timeline_first) {
      timeline();
      search();
    } else {
      search();
      timeline();
    }
    timeline_first = !timeline_first;
  }
  if (points != r.offsets.size() || timeline_units != search_units)
    state.SkipWithError(("the passes differ: points " + std::to_string(points) + ", Units " +
                         std::to_string(timeline_units) + " and " + std::to_string(search_units))
                            .c_str());
  state.counters["points"] = static_cast<double>(points);
  state.counters["units_read"] = static_cast<double>(timeline_units);
  state.counters["timeline_ms"] = best_timeline * 1e3;
  state.counters["search_ms"] = best_search * 1e3;
  state.counters["ratio"] = best_timeline / best_search;
  state.counters["mean_ratio"] = total_timeline / total_search;
  state.counters["goal"] = kGoal;
  state.counters["within_goal"] = best_timeline / best_search <= kGoal ? 1 : 0;
  state.SetLabel(r.unpacked ? "unpacked" : "packed");
}
BENCHMARK(BM_TimelinePassVsSearchStep1)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  int status = 0;
  try {
    g_recordings[0] = MakeRecording(false);
    g_recordings[1] = MakeRecording(true);
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "search_bench: %s\n", e.what());
    status = 1;
  }
  for (const Recording& r : g_recordings)
    if (!r.path.empty()) std::remove(r.path.c_str());
  benchmark::Shutdown();
  return status;
}
