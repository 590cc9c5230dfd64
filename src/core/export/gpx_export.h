#pragma once
// The GPX exports: the GPS positions of a stretch of the open recording as a
// GPX 1.0 track. One frame record in eleven is examined; its position becomes
// a track point when the spacing test passes and the jump filter lets it
// through; a frame without a fix closes the current track, so every
// uninterrupted run of points is its own track with one segment.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/recording/frame_header.h"

namespace wq {

class ExportFile;
class PlaybackEngine;
class PlaybackHost;
struct TrackSettings;
struct TrackSpacing;

/// The extension of GPX files.
inline constexpr std::string_view kGpxExtension = ".gpx";

/// Frame records skipped unread after each examined one.
inline constexpr int kGpxSkippedRecords = 10;

/// The nine header lines (XML declaration, <gpx ...>, <trk>, <trkseg>).
std::string GpxHeaderText();
/// The segment break: the current track ends, a new one starts.
std::string GpxSegmentBreakText();
/// The footer: </trkseg>, </trk>, </gpx>.
std::string GpxFooterText();

/// State of one GPX export, carried across the clips of a clip export.
struct GpxExportState {
  bool first_point = true;    ///< no point written yet
  bool segment_open = false;  ///< a point was written since the last break
  /// Position of the last examined frame with a valid fix, written or not.
  std::optional<GpsPosition> previous;
  std::int64_t points = 0;    ///< track points written
  std::int64_t breaks = 0;    ///< segment breaks written
  std::int64_t examined = 0;  ///< frame records examined (valid headers)
  std::int64_t undated = 0;   ///< examined records passed over: their date does not exist
};

/// The jump filter for a point that passed the spacing test: with
/// `Correction` off every point is written; with it on, the first point of
/// the export is, and any other only when both its latitude and longitude
/// differ from the previous examined position by less than
/// `CorrectionValue` / 100 degree. Does not change `state`.
bool JumpFilterAccepts(const GpxExportState& state, const TrackSettings& settings,
                       const GpsPosition& position);

/// One GPX step at the source position: examines the frame record there,
/// writes its track point when the spacing test and the jump filter let it
/// (point times are the frames' less `UtcOffset` hours) or, for a record
/// without a fix, the segment break once after a point; then moves past it
/// and the next 10 records. A header that fails the check costs one Unit. A
/// record whose day does not exist in its month is passed over and counted
/// (`undated`): no point, no break, the previous position stays.
void GpxStep(PlaybackEngine& engine, PlaybackHost& host, const TrackSettings& settings,
             TrackSpacing& spacing, GpxExportState& state, ExportFile& file);

/// What a GPX export wrote.
struct GpxExportResult {
  std::string path;           ///< the file written
  std::int64_t points = 0;    ///< track points written
  std::int64_t breaks = 0;    ///< segment breaks written
  std::int64_t examined = 0;  ///< frame records examined
  std::int64_t undated = 0;   ///< examined records passed over for a day their month lacks
  bool stopped = false;       ///< the search stop flag ended the export
};

/// GPX block export ("Сохранить GPX файл"): the track of the block
/// [`block_start`, `block_end`) (Unit indexes, 0 = not marked) into `path`,
/// created as given (the program passes the chosen name through
/// WithExportExtension with ".gpx"; never the open recording), with the
/// spacing counters started afresh. Holds the busy flag and keeps the
/// playback timer off while it runs. The file is complete, footer included,
/// whatever ends the walk (the end of the block, Stop, or an error, which is
/// raised again after). ExportFileError when the file cannot be created or
/// written.
GpxExportResult ExportGpxBlock(PlaybackEngine& engine, PlaybackHost& host,
                               const TrackSettings& settings, TrackSpacing& spacing,
                               const std::string& path, std::int32_t block_start,
                               std::int32_t block_end);

/// GPX clip export ("Сохранить *.GPX" of the clip list). As the block export,
/// but for each clip in `positions` (byte offsets of the selected clips, in
/// row order) unless the search stop flag is set: from that position, GPX
/// steps while the budget (`step`, less 10 a step) stays above 0, the search
/// stop flag is clear and the source has not ended. The export state runs on
/// across clips: no segment break between them.
GpxExportResult ExportGpxClips(PlaybackEngine& engine, PlaybackHost& host,
                               const TrackSettings& settings, TrackSpacing& spacing,
                               const std::string& path, std::span<const std::int64_t> positions,
                               std::int32_t step);

}  // namespace wq
