#pragma once
// The cut-down recording export: frame records of the open recording copied
// byte for byte into a new `*.wq` file, which is itself a recording in the
// source's layout. The block export covers the marked block and keeps the
// cameras of the main window's camera layout; the clip export covers the
// selected clips and keeps every camera.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wq {

class PlaybackEngine;
class PlaybackHost;

/// The extension of cut-down recordings.
inline constexpr std::string_view kRecordingExtension = ".wq";

/// What a recording export wrote.
struct RecordingExportResult {
  std::string path;          ///< the file written
  std::int64_t records = 0;  ///< frame records written
  std::int64_t bytes = 0;    ///< bytes written
  /// Valid frame records that the end of the source cut short: left out,
  /// since only the bytes the source holds are ever written.
  std::int64_t incomplete = 0;
  bool stopped = false;  ///< the search stop flag ended the export
};

/// Block export ("Сохранить в формате *.wq"): copies the frame records of the
/// block [`block_start`, `block_end`) (Unit indexes, 0 = not marked) whose
/// camera the engine's main camera layout accepts into `path`, created as
/// given (the program passes the chosen name through WithExportExtension
/// with ".wq"; never the open recording). Every tenth record met is shown on
/// the way. A record cut off by the end of the source is left out and counted
/// in `incomplete`. The playback timer is turned off; the search stop flag
/// (Stop) ends the walk after the current step; the file keeps what was
/// written and is always closed. ExportFileError when the file cannot be
/// created or written.
RecordingExportResult ExportRecordingBlock(PlaybackEngine& engine, PlaybackHost& host,
                                           const std::string& path, std::int32_t block_start,
                                           std::int32_t block_end);

/// Clip export ("Сохранить *.WQ" of the clip list). Turns the playback timer
/// off, creates the file as the block export does and clears the search stop
/// flag; then for each clip in `positions` (byte offsets of the selected
/// clips' first Units, in row order), unless the search stop flag is set:
/// from that position, `step` read steps (at least one); each valid frame
/// record met is shown and appended whatever its camera (one cut off by the
/// end of the source is left out and counted). A clip also ends at
/// the end of the source or when the search stop flag is set.
RecordingExportResult ExportRecordingClips(PlaybackEngine& engine, PlaybackHost& host,
                                           const std::string& path,
                                           std::span<const std::int64_t> positions,
                                           std::int32_t step);

}  // namespace wq
