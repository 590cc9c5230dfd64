#include "core/export/avi_export.h"

#include <memory>

#include "core/export/avi_writer.h"
#include "core/export/block_walk.h"
#include "core/export/mp4_cue.h"
#include "core/export/mp4_writer.h"
#include "core/player/playback_engine.h"
#include "core/player/read_step.h"
#include "core/recording/source.h"

namespace wq {
namespace {

// Ends the walk at once after a failed frame; caught by the export.
struct EndExport {};

// The exporting mark of the block export, cleared whatever the outcome.
class ExportingMark {
 public:
  ExportingMark(PlaybackEngine& engine, bool set) : m_engine(engine), m_set(set) {
    if (m_set) m_engine.SetExporting(true);
  }
  ~ExportingMark() {
    if (m_set) m_engine.SetExporting(false);
  }
  ExportingMark(const ExportingMark&) = delete;
  ExportingMark& operator=(const ExportingMark&) = delete;

 private:
  PlaybackEngine& m_engine;
  bool m_set;
};

// The writer the frames go to, whatever the container.
class FrameTarget {
 public:
  virtual ~FrameTarget() = default;
  virtual bool Ready() const = 0;
  virtual const AviError& Error() const = 0;
  /// Writes `frame` as the next frame; `header` is the last picture's.
  virtual std::uint32_t Add(ConstPictureView frame, const FrameHeader& header) = 0;
  virtual std::uint32_t Close() = 0;
  virtual int Frames() const = 0;
};

class AviTarget final : public FrameTarget {
 public:
  explicit AviTarget(const AviStreamOptions& options) : m_writer(options) {}
  TAviWriter& Writer() { return m_writer; }
  bool Ready() const override { return m_writer.Ready(); }
  const AviError& Error() const override { return m_writer.Error(); }
  std::uint32_t Add(ConstPictureView frame, const FrameHeader&) override {
    return m_writer.AddFrame(m_writer.Frames(), frame);
  }
  std::uint32_t Close() override { return m_writer.Close(); }
  int Frames() const override { return m_writer.Frames(); }

 private:
  TAviWriter m_writer;
};

// Each MP4 frame carries the titles of its picture as its subtitle.
class Mp4Target final : public FrameTarget {
 public:
  Mp4Target(const Mp4StreamOptions& options, const CueView& view)
      : m_writer(options), m_view(view) {}
  bool Ready() const override { return m_writer.Ready(); }
  const AviError& Error() const override { return m_writer.Error(); }
  std::uint32_t Add(ConstPictureView frame, const FrameHeader& header) override {
    BuildMp4Cue(m_cue, m_texts, header, m_view);
    return m_writer.AddFrame(frame, m_cue);
  }
  std::uint32_t Close() override { return m_writer.Close(); }
  int Frames() const override { return m_writer.Frames(); }

 private:
  Mp4Writer m_writer;
  CueView m_view;
  TitleTexts m_texts;
  std::string m_cue;
};

// One export run: the frame picture, the writer and the compose toggle.
class AviRun {
 public:
  AviRun(PlaybackEngine& engine, AviExportHost& host, const AviExportSettings& settings)
      : m_engine(engine), m_host(host), m_settings(settings) {
    m_result.handler = settings.handler;
    m_result.mp4_quality = settings.mp4_quality;
  }

  // Sizes the picture areas and the frame picture to the parameters, warns
  // of an unusual size, then makes the writer. True when frames may follow.
  bool Begin() {
    const TAviProperty& p = m_settings.property;
    m_frame.Resize(p.width, p.height);
    if (m_settings.compose) {
      // Each window draws one half of the frame.
      m_host.SetPictureArea(p.width / 2, p.height);
      m_host.SetPipPictureArea(p.width / 2, p.height);
    } else {
      m_host.SetPictureArea(p.width, p.height);
    }
    if (!IsStandardAviSize(p.width, p.height)) m_host.Warn(kNonStandardSizeWarning);

    if (m_settings.container == VideoContainer::Mp4) return BeginMp4();

    AviStreamOptions options;
    options.file_name = p.file_name;
    options.width = p.width;
    options.height = p.height;
    options.rate = p.rate;
    options.scale = p.scale;
    options.pixel_format = p.pixel_format;
    options.handler = m_settings.handler;
    options.protected_path = m_engine.Source().Path();
    options.riff_limit = m_settings.riff_limit;
    auto avi = std::make_unique<AviTarget>(options);
    TAviWriter& writer = avi->Writer();
    m_writer = std::move(avi);
    if (!writer.Ready()) return Report();

    if (p.compression) {
      std::int32_t handler = m_settings.handler;
      if (m_settings.show_compressor_dialog) {
        const std::optional<std::int32_t> chosen = m_host.ChooseCompressor(handler);
        if (!chosen) {
          // Cancelled: the file stays, without frames.
          writer.Cancel();
          return false;
        }
        handler = *chosen;
        m_result.handler = handler;
      }
      if (writer.Compress(handler) != 0) return Report();
    }
    m_result.ready = true;
    return true;
  }

  // A frame shown by the engine, taken into the export.
  void Take(Shown shown) {
    ++m_result.pictures;
    const TAviProperty& p = m_settings.property;
    if (!m_settings.compose) {
      CopyPicture(m_host.MainPicture(), m_frame.View(), 0, 0);
      Add();
      return;
    }
    const bool main_drew =
        shown == Shown::Main ||
        (shown == Shown::Pip && LayoutAccepts(m_engine.MainLayout(), m_engine.CurrentChannel()));
    if (main_drew) CopyPicture(m_host.MainPicture(), m_frame.View(), 0, 0);
    if (shown == Shown::Pip) CopyPicture(m_host.PipPicture(), m_frame.View(), p.width / 2, 0);
    // One AVI frame for every two pictures: after the first, third, ...
    if (m_toggle) Add();
    m_toggle = !m_toggle;
  }

  // The quality is asked before the file is touched: a cancel leaves
  // everything as it was.
  bool BeginMp4() {
    const TAviProperty& p = m_settings.property;
    int quality = m_settings.mp4_quality;
    if (m_settings.show_compressor_dialog) {
      const std::optional<int> chosen = m_host.ChooseMp4Quality(quality);
      if (!chosen) return false;
      quality = *chosen;
    }
    m_result.mp4_quality = quality;
    Mp4StreamOptions options;
    options.file_name = p.file_name;
    options.width = p.width;
    options.height = p.height;
    options.rate = p.rate;
    options.scale = p.scale;
    options.quality = quality;
    options.protected_path = m_engine.Source().Path();
    CueView view;
    view.quad = m_engine.MainLayout() == CameraLayout::Quad;
    view.counter_view = m_settings.counter_view;
    view.ll_view = m_settings.ll_view;
    m_writer = std::make_unique<Mp4Target>(options, view);
    if (!m_writer->Ready()) return Report();
    m_result.ready = true;
    return true;
  }

  void Progress() { m_host.Progress(m_engine.Bar().position, m_engine.Bar().maximum); }

  AviExportResult Finish(bool walked) {
    if (walked && m_result.error == 0) m_result.stopped = m_engine.SearchStop();
    if (m_writer) {
      const std::uint32_t closed = m_writer->Close();
      if (closed != 0 && m_result.error == 0) {
        m_result.error = closed;
        m_result.failure = m_writer->Error();
        m_result.error_text = std::string(AviErrorMessage(m_writer->Error()));
        m_host.ShowError(m_result.error_text);
      }
    }
    m_result.frames = m_writer ? m_writer->Frames() : 0;
    return m_result;
  }

 private:
  void Add() {
    if (m_writer->Add(m_frame.View(), m_engine.PictureHeader()) != 0) {
      Report();
      throw EndExport{};
    }
  }

  bool Report() {
    m_result.error = m_writer->Error().code;
    m_result.failure = m_writer->Error();
    m_result.error_text = std::string(AviErrorMessage(m_writer->Error()));
    if (!m_result.error_text.empty()) m_host.ShowError(m_result.error_text);
    return false;
  }

  PlaybackEngine& m_engine;
  AviExportHost& m_host;
  const AviExportSettings& m_settings;
  Surface m_frame;
  std::unique_ptr<FrameTarget> m_writer;
  AviExportResult m_result;
  bool m_toggle = true;
};

}  // namespace

AviExportResult ExportBlockAvi(PlaybackEngine& engine, PlaybackHost& playback_host,
                               AviExportHost& host, const AviExportSettings& settings) {
  // In compose mode the picture-in-picture window keeps being drawn: its
  // pictures make the right half.
  const ExportingMark mark(engine, !settings.compose);
  engine.DisableTimer();
  AviRun run(engine, host, settings);
  if (!run.Begin()) return run.Finish(false);
  try {
    BlockRangeWalk(engine, settings.block_start, settings.block_end, [&] {
      ReadStep(engine, playback_host);
      run.Progress();
      if (!engine.Source().CheckHeader()) return;
      const Shown shown = engine.ShowFrame();
      if (shown != Shown::Nowhere || settings.compose) run.Take(shown);
    });
  } catch (const EndExport&) {
  }
  return run.Finish(true);
}

AviExportResult ExportClipsAvi(PlaybackEngine& engine, PlaybackHost& playback_host,
                               AviExportHost& host, const AviExportSettings& settings,
                               std::span<const std::int64_t> positions, std::int32_t step) {
  engine.DisableTimer();
  AviRun run(engine, host, settings);
  if (!run.Begin()) return run.Finish(false);
  RecordingSource& source = engine.Source();
  engine.SetSearchStop(false);
  try {
    for (const std::int64_t position : positions) {
      if (engine.SearchStop()) break;
      source.SetPosition(position);
      // Every read step costs one of the steps, an invalid Unit too.
      std::int32_t left = step;
      do {
        ReadStep(engine, playback_host);
        run.Progress();
        if (source.CheckHeader()) run.Take(engine.ShowFrame());
        --left;
      } while (left > 0 && !engine.SearchStop() && !source.AtEnd());
    }
  } catch (const EndExport&) {
  }
  return run.Finish(true);
}

}  // namespace wq
