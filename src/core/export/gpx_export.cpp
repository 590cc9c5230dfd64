#include "core/export/gpx_export.h"

#include <cmath>
#include <functional>

#include "core/export/block_walk.h"
#include "core/export/recording_export_target.h"
#include "core/export/track_point.h"
#include "core/export/track_settings.h"
#include "core/export/track_spacing.h"
#include "core/player/busy_scope.h"
#include "core/player/playback_engine.h"
#include "core/player/read_step.h"
#include "core/recording/source.h"

namespace wq {

namespace {

// Runs the body of an export between the header and the footer. The footer
// is written whatever ends the body, so the file is a complete GPX document
// even when an error ends the export; the error then goes on to the caller.
void WithFooter(ExportFile& file, const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    try {
      file.Write(GpxFooterText());
      file.Close();
    } catch (...) {
      // The first error is the one worth reporting.
    }
    throw;
  }
  file.Write(GpxFooterText());
  file.Close();
}

GpxExportResult Finish(const std::string& path, const GpxExportState& state,
                       const PlaybackEngine& engine) {
  GpxExportResult result;
  result.path = path;
  result.points = state.points;
  result.breaks = state.breaks;
  result.examined = state.examined;
  result.undated = state.undated;
  result.stopped = engine.SearchStop();
  return result;
}

}  // namespace

std::string GpxHeaderText() {
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
         "<gpx\r\n"
         " version=\"1.0\"\r\n"
         " creator=\"WQplay  - \"\r\n"
         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\r\n"
         " xmlns=\"http://www.topografix.com/GPX/1/0\"\r\n"
         " xsi:schemaLocation=\"http://www.topografix.com/GPX/1/0 "
         "http://www.topografix.com/GPX/1/0/gpx.xsd\">\r\n"
         "<trk>\r\n"
         "<trkseg>\r\n";
}

std::string GpxSegmentBreakText() { return "</trkseg>\r\n</trk>\r\n<trk>\r\n<trkseg>\r\n"; }

std::string GpxFooterText() { return "</trkseg>\r\n</trk>\r\n</gpx>\r\n"; }

bool JumpFilterAccepts(const GpxExportState& state, const TrackSettings& settings,
                       const GpsPosition& position) {
  if (!settings.Correction || state.first_point || !state.previous) return true;
  const double threshold = settings.CorrectionValue / 100.0;
  return std::fabs(position.latitude - state.previous->latitude) < threshold &&
         std::fabs(position.longitude - state.previous->longitude) < threshold;
}

void GpxStep(PlaybackEngine& engine, PlaybackHost& host, const TrackSettings& settings,
             TrackSpacing& spacing, GpxExportState& state, ExportFile& file) {
  RecordingSource& source = engine.Source();
  ReadStep(engine, host);
  if (!source.CheckHeader()) return;
  const FrameHeader header = source.Header();
  ++state.examined;
  // The date bytes lie outside the header's CRC: a damaged card can name a
  // day its month lacks. Such a frame is passed over, as the search does:
  // it neither makes a point nor ends a track.
  const DateTime frame_time = header.RawDateTime();
  const GpsPosition position = header.ParseGps();
  if (!DateTime::IsValidDate(frame_time.year, frame_time.month, frame_time.day)) {
    ++state.undated;
  } else if (position.valid) {
    // The spacing state takes every fixed point; the spacing test (with the
    // engine's position-jump flag) and the jump filter decide whether it is
    // written. Written or not, it becomes the previous position.
    const DateTime point_time = PointTime(frame_time, settings.UtcOffset);
    spacing.Update(point_time, header.Distance());
    if (SpacingTest(spacing, settings, engine) && JumpFilterAccepts(state, settings, position)) {
      file.Write(TrackPointText(position.latitude, position.longitude, point_time));
      state.first_point = false;
      state.segment_open = true;
      ++state.points;
    }
    state.previous = position;
  } else if (state.segment_open) {
    // A frame without a fix ends the segment, once after a point.
    file.Write(GpxSegmentBreakText());
    state.segment_open = false;
    ++state.breaks;
  }
  // The examined record is shown with `ViewMode`, else skipped unread; the
  // next 10 records are skipped unread, taken to share its colour.
  const std::int64_t unit = source.UnitSize();
  if (settings.ViewMode) {
    engine.ShowFrame();
  } else {
    source.SetPosition(source.Position() + (header.RecordUnits() - 1) * unit);
  }
  source.SetPosition(source.Position() +
                     std::int64_t{kGpxSkippedRecords} * header.RecordUnits() * unit);
}

GpxExportResult ExportGpxBlock(PlaybackEngine& engine, PlaybackHost& host,
                               const TrackSettings& settings, TrackSpacing& spacing,
                               const std::string& path, std::int32_t block_start,
                               std::int32_t block_end) {
  engine.DisableTimer();
  const BusyScope busy(engine);
  spacing.Reset();
  ExportFile file(path, &engine.Source());
  file.Write(GpxHeaderText());
  GpxExportState state;
  WithFooter(file, [&] {
    BlockRangeWalk(engine, block_start, block_end,
                   [&] { GpxStep(engine, host, settings, spacing, state, file); });
  });
  return Finish(path, state, engine);
}

GpxExportResult ExportGpxClips(PlaybackEngine& engine, PlaybackHost& host,
                               const TrackSettings& settings, TrackSpacing& spacing,
                               const std::string& path, std::span<const std::int64_t> positions,
                               std::int32_t step) {
  engine.DisableTimer();
  const BusyScope busy(engine);
  RecordingSource& source = engine.Source();
  spacing.Reset();
  ExportFile file(path, &source);
  file.Write(GpxHeaderText());
  GpxExportState state;
  engine.SetSearchStop(false);
  WithFooter(file, [&] {
    for (const std::int64_t position : positions) {
      if (engine.SearchStop()) break;
      source.SetPosition(position);
      std::int32_t budget = step;
      do {
        GpxStep(engine, host, settings, spacing, state, file);
        budget -= kGpxSkippedRecords;
      } while (budget > 0 && !engine.SearchStop() && !source.AtEnd());
    }
  });
  return Finish(path, state, engine);
}

}  // namespace wq
