// Arbitrary bytes opened as a recording and walked as the program walks one:
// forward and backward steps, the newest clip, a search pass, and the block
// exports (.wq, GPX, a small raw AVI) into temporary files. Beyond "no
// crash", what was written is checked: the .wq holds only whole records that
// exist byte for byte in the input, the GPX is well-formed XML with every
// point on the globe, and every export that started ends with a closed,
// complete file (the AVI's RIFF size covers the file, the .wq is as long as
// the export says).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/clips/clip_index.h"
#include "core/clips/search_pass.h"
#include "core/clips/search_settings.h"
#include "core/export/avi_export.h"
#include "core/export/gpx_export.h"
#include "core/export/recording_export.h"
#include "core/export/track_settings.h"
#include "core/export/track_spacing.h"
#include "core/platform/byte_stream.h"
#include "core/player/playback_engine.h"
#include "core/player/presentation.h"
#include "core/recording/source.h"
#include "damaged_checks.h"

namespace {

void Check(bool condition, const std::string& what = {}) {
  if (!condition) {
    std::fprintf(stderr, "walk_fuzz: %s\n", what.c_str());
    std::abort();
  }
}

std::string Temp(const char* name) {
  return "/tmp/walk_fuzz_" + std::to_string(::getpid()) + "_" + name;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t U32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}

// The main window without a window: every frame shown is presented, with
// its titles and status lines, at the picture area the AVI export sets.
class Windows : public wq::PlaybackHost, public wq::AviExportHost {
 public:
  void ProcessPendingMessages() override {}
  void PresentMain() override {
    presentation.DrawFrame(engine->Picture(), engine->PictureHeader(), settings, width, height,
                           nullptr);
    const wq::FrameInfo& info = presentation.ShowFrameInfo(engine->PictureHeader(), settings);
    for (int i = 0; i < info.count; ++i)
      Check(wq::test::ValidUtf8(info.lines[static_cast<std::size_t>(i)]), "a status line");
  }
  void SetPictureArea(int w, int h) override {
    width = w;
    height = h;
  }
  void PresentPip() override {}
  wq::ConstPictureView MainPicture() const override { return presentation.Picture(); }

  wq::PlaybackEngine* engine = nullptr;
  wq::Presentation presentation;
  wq::PresentationSettings settings;
  int width = 68, height = 51;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string wq_out = Temp("block.wq"), gpx_out = Temp("track.gpx"),
                           avi_out = Temp("video.avi");
  const std::vector<std::uint8_t> bytes(data, data + size);
  wq::RecordingSource source(
      [&](const std::string&) { return std::make_unique<wq::MemoryStream>(bytes); });
  source.SetUnpacked(size % 2 == 0);
  Windows w;
  wq::PlaybackEngine engine(source, w);
  w.engine = &engine;
  source.Open("fuzz.wq", false);
  engine.OnSourceOpened();
  if (!source.IsOpen()) return 0;
  const bool unpacked = source.Unpacked();

  for (int i = 0; i < 12; ++i) engine.StepForward();
  for (int i = 0; i < 4; ++i) engine.StepBack();
  (void)wq::LastClip(engine, w);

  wq::SearchSettings search;
  search.FillBySpeedCamera = true;
  search.Step = 1 + (size % 3);
  wq::ClipIndex index;
  const wq::SearchOutcome searched = wq::SearchPass(engine, w, search, index);
  Check(searched.ran && !searched.stopped, "the search ended early");
  for (const wq::TAItem& clip : index)
    Check(clip.Position >= 0 && clip.Position < static_cast<std::int64_t>(size),
          "a clip outside the recording");

  const wq::RecordingExportResult cut = wq::ExportRecordingBlock(engine, w, wq_out, 0, 0);
  const std::string cut_bytes = ReadText(wq_out);
  Check(static_cast<std::int64_t>(cut_bytes.size()) == cut.bytes, "the .wq is not whole");
  const std::string cut_problem = wq::test::ExportedRecordsProblem(
      reinterpret_cast<const std::uint8_t*>(cut_bytes.data()), cut_bytes.size(), data, size,
      unpacked);
  Check(cut_problem.empty(), cut_problem);

  wq::TrackSettings track;
  track.ComputeIntervals();
  wq::TrackSpacing spacing;
  (void)wq::ExportGpxBlock(engine, w, track, spacing, gpx_out, 0, 0);
  const std::string gpx_problem = wq::test::GpxProblem(ReadText(gpx_out));
  Check(gpx_problem.empty(), gpx_problem);

  wq::AviExportSettings avi;
  avi.property.file_name = avi_out;
  avi.property.width = 32;
  avi.property.height = 24;
  avi.property.pixel_format = wq::AviPixelFormat::Bits16;
  avi.show_compressor_dialog = false;
  const wq::AviExportResult video = wq::ExportBlockAvi(engine, w, w, avi);
  if (video.ready) {
    const std::string file = ReadText(avi_out);
    Check(file.size() >= 12 && file.compare(0, 4, "RIFF") == 0 &&
              U32(file, 4) + 8 == file.size() && file.compare(8, 4, "AVI ") == 0,
          "the AVI is not closed");
  }
  std::remove(wq_out.c_str());
  std::remove(gpx_out.c_str());
  std::remove(avi_out.c_str());
  return 0;
}
