#pragma once
// What the export benchmarks share: a generated recording on disk and a main
// window without a screen that presents every record the engine reads.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/export/avi_export.h"
#include "core/player/playback_engine.h"
#include "core/player/presentation.h"
#include "core/recording/source.h"
#include "core/sample/sample_generator.h"

namespace wq_bench {

/// A file of this process in $TMPDIR (or /tmp), named after `bench` and `name`.
inline std::string TempPath(const char* bench, const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/wq_" + bench + "_bench_" +
         std::to_string(::getpid()) + "_" + name;
}

/// Four colour cameras for four seconds at 5 frames a second, written once
/// per process under `TempPath(bench, "rec.wq")`.
inline const std::string& Recording(const char* bench) {
  static const std::string path = [bench] {
    wq::SampleOptions o;
    o.cameras = 4;
    o.seconds = 4;
    o.fps = 5;
    wq::MemorySampleSink sink;
    wq::GenerateSample(o, sink);
    const std::string p = TempPath(bench, "rec.wq");
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(sink.Bytes().data(), 1, sink.Bytes().size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

/// The main window of a program without windows; `keep` collects copies of
/// the presented pictures.
class Window : public wq::PlaybackHost, public wq::AviExportHost {
 public:
  Window(const std::string& recording, int width, int height,
         std::vector<std::vector<std::uint8_t>>* keep = nullptr)
      : m_keep(keep), m_width(width), m_height(height) {
    m_source.Open(recording, false);
    m_engine = std::make_unique<wq::PlaybackEngine>(m_source, *this);
    m_engine->OnSourceOpened();
    if (m_keep != nullptr) m_keep->clear();
  }
  void ProcessPendingMessages() override {}
  void PresentMain() override {
    m_main.DrawFrame(m_engine->Picture(), m_engine->PictureHeader(), m_settings, m_width, m_height,
                     nullptr);
    if (m_keep != nullptr) {
      const wq::ConstPictureView p = m_main.Picture();
      m_keep->emplace_back(p.pixels, p.pixels + static_cast<std::size_t>(p.stride) * p.height);
    }
  }
  void PresentPip() override {}
  void SetPictureArea(int w, int h) override {
    m_width = w;
    m_height = h;
  }
  wq::ConstPictureView MainPicture() const override { return m_main.Picture(); }
  wq::PlaybackEngine& Engine() { return *m_engine; }

 private:
  std::vector<std::vector<std::uint8_t>>* m_keep;
  wq::RecordingSource m_source;
  std::unique_ptr<wq::PlaybackEngine> m_engine;
  wq::Presentation m_main;
  wq::PresentationSettings m_settings;
  int m_width, m_height;
};

}  // namespace wq_bench
