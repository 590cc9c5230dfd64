#include "core/export/avi_export.h"

#include <memory>

#include "core/export/avi_writer.h"
#include "core/export/block_walk.h"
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

// One export run: the frame picture, the writer and the compose toggle.
class AviRun {
 public:
  AviRun(PlaybackEngine& engine, AviExportHost& host, const AviExportSettings& settings)
      : m_engine(engine), m_host(host), m_settings(settings) {
    m_result.handler = settings.handler;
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
    m_writer = std::make_unique<TAviWriter>(options);
    if (!m_writer->Ready()) return Report();

    if (p.compression) {
      std::int32_t handler = m_settings.handler;
      if (m_settings.show_compressor_dialog) {
        const std::optional<std::int32_t> chosen = m_host.ChooseCompressor(handler);
        if (!chosen) {
          // Cancelled: the file stays, without frames.
          m_writer->Cancel();
          return false;
        }
        handler = *chosen;
        m_result.handler = handler;
      }
      if (m_writer->Compress(handler) != 0) return Report();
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

  void Progress() { m_host.Progress(m_engine.Bar().position, m_engine.Bar().maximum); }

  AviExportResult Finish(bool walked) {
    if (walked && m_result.error == 0) m_result.stopped = m_engine.SearchStop();
    if (m_writer) {
      const std::uint32_t closed = m_writer->Close();
      if (closed != 0 && m_result.error == 0) {
        m_result.error = closed;
        m_result.failure = m_writer->Error();
        m_result.error_text = std::string(AviErrorText(closed));
        m_host.ShowError(m_result.error_text);
      }
    }
    m_result.frames = m_writer ? m_writer->Frames() : 0;
    return m_result;
  }

 private:
  void Add() {
    if (m_writer->AddFrame(m_writer->Frames(), m_frame.View()) != 0) {
      Report();
      throw EndExport{};
    }
  }

  bool Report() {
    m_result.error = m_writer->ErrorCode();
    m_result.failure = m_writer->Error();
    m_result.error_text = m_writer->ErrorText();
    if (!m_result.error_text.empty()) m_host.ShowError(m_result.error_text);
    return false;
  }

  PlaybackEngine& m_engine;
  AviExportHost& m_host;
  const AviExportSettings& m_settings;
  Surface m_frame;
  std::unique_ptr<TAviWriter> m_writer;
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
