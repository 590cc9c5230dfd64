// The MP4 export beside its peers, in the same run, on a generated
// recording of 80 colour records presented at 640 x 480:
//  - the MP4 export (read, decode, present, convert to 4:2:0, encode with
//    libx264, mux the video and the subtitle cues, finish the file with its
//    index in front) beside libx264 alone, through libavcodec with the same
//    settings, encoding the same presented pictures already converted;
//    goal: at least 0.85 of its frame rate (CPU time: the machine is shared);
//  - the uncompressed 24-bit AVI export of the same records, for comparison.
// Run with --benchmark_repetitions=N to take each figure's fastest
// repetition.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/export/avi_export.h"
#include "core/export/mp4_settings.h"
#include "export_bench_window.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kWidth = 640, kHeight = 480, kRate = 5;

std::string TempPath(const char* name) { return wq_bench::TempPath("mp4", name); }
const std::string& Recording() { return wq_bench::Recording("mp4"); }

struct Window : wq_bench::Window {
  explicit Window(std::vector<std::vector<std::uint8_t>>* keep = nullptr)
      : wq_bench::Window(Recording(), kWidth, kHeight, keep) {}
};

wq::AviExportSettings Settings(const std::string& file, bool mp4) {
  wq::AviExportSettings s;
  s.property.file_name = file;
  s.property.width = kWidth;
  s.property.height = kHeight;
  s.property.rate = kRate;
  s.property.pixel_format = wq::AviPixelFormat::Bits24;
  s.container = mp4 ? wq::VideoContainer::Mp4 : wq::VideoContainer::Avi;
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

void BM_Export(benchmark::State& state, bool mp4) {
  const std::string out = TempPath(mp4 ? "out.mp4" : "out.avi");
  Window w;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const wq::AviExportResult r = wq::ExportBlockAvi(w.Engine(), w, w, Settings(out, mp4));
    if (r.frames == 0) state.SkipWithError("nothing exported");
    frames += r.frames;
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  std::remove(out.c_str());
}

// libx264 through libavcodec with the export's settings, fed the presented
// pictures converted to 4:2:0 beforehand; the packets are dropped.
void BM_X264Alone(benchmark::State& state) {
  const auto& pictures = Presented();
  av_log_set_level(AV_LOG_ERROR);
  std::vector<AVFrame*> frames;
  SwsContext* sws =
      sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR0, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                     SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  for (const auto& p : pictures) {
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = kWidth;
    f->height = kHeight;
    av_frame_get_buffer(f, 0);
    const std::uint8_t* planes[1] = {p.data()};
    const int strides[1] = {kWidth * 4};
    sws_scale(sws, planes, strides, 0, kHeight, f->data, f->linesize);
    frames.push_back(f);
  }
  sws_freeContext(sws);
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  AVPacket* packet = av_packet_alloc();
  std::int64_t encoded = 0;
  for (auto _ : state) {
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = kWidth;
    c->height = kHeight;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, kRate};
    c->framerate = AVRational{kRate, 1};
    c->sample_aspect_ratio = AVRational{1, 1};
    c->gop_size = 2 * kRate;
    c->max_b_frames = 0;
    c->thread_count = 1;
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c->priv_data, "preset", "medium", 0);
    av_opt_set_double(c->priv_data, "crf", wq::Mp4Crf(wq::kMp4DefaultQuality), 0);
    if (avcodec_open2(c, codec, nullptr) < 0) state.SkipWithError("libx264 did not open");
    std::int64_t pts = 0;
    const auto drain = [&] {
      while (avcodec_receive_packet(c, packet) == 0) av_packet_unref(packet);
    };
    for (AVFrame* f : frames) {
      f->pts = pts++;
      avcodec_send_frame(c, f);
      drain();
    }
    avcodec_send_frame(c, nullptr);
    drain();
    avcodec_free_context(&c);
    encoded += static_cast<std::int64_t>(frames.size());
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(encoded), benchmark::Counter::kIsRate);
  av_packet_free(&packet);
  for (AVFrame*& f : frames) av_frame_free(&f);
}

// Keeps the CPU time per iteration of every run, the fastest repetition.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const std::string base =
          run.benchmark_name().substr(0, run.benchmark_name().find("/repeats:"));
      const double v = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      auto it = cpu_s.find(base);
      if (it == cpu_s.end() || v < it->second) cpu_s[base] = v;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> cpu_s;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mp4 = "Mp4Export/h264_quality60/640x480";
  const std::string x264 = "libx264/same_pictures/640x480";
  const std::string avi = "AviExport/uncompressed24/640x480";
  benchmark::RegisterBenchmark(mp4.c_str(), BM_Export, true)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(x264.c_str(), BM_X264Alone)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(avi.c_str(), BM_Export, false)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const double frames = static_cast<double>(Presented().size());
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::remove(Recording().c_str());

  std::printf("\n%.0f records presented at %dx%d per iteration\n", frames, kWidth, kHeight);
  const auto fps = [&](const std::string& n) {
    return reporter.cpu_s.count(n) > 0 ? frames / reporter.cpu_s[n] : 0.0;
  };
  if (fps(mp4) > 0 && fps(x264) > 0) {
    const double ratio = fps(mp4) / fps(x264);
    std::printf(
        "MP4 export %.0f frames/s CPU, libx264 alone %.0f frames/s: %.2fx (goal 0.85x) %s\n",
        fps(mp4), fps(x264), ratio, ratio >= 0.85 ? "met" : "MISSED");
  }
  if (fps(avi) > 0) std::printf("uncompressed AVI export %.0f frames/s CPU\n", fps(avi));
  return 0;
}
