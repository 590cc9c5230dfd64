#include "core/export/recording_export.h"

#include "core/export/block_walk.h"
#include "core/export/recording_export_target.h"
#include "core/player/playback_engine.h"
#include "core/player/read_step.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"

namespace wq {

namespace {

// Every tenth valid record is shown, so the picture follows the export while
// the rest runs at disk speed.
constexpr int kShowEvery = 10;

// Appends the record of the Unit buffer that starts at byte `start` of the
// source, read up to the stream's position. A record the end of the source
// cuts short is left out and counted: the rest of the buffer would still hold
// an earlier record's bytes, which the output would then claim the card held.
// The end is where the reads stopped, which is before the size measured at
// opening when the card was pulled or the file cut meanwhile.
void AppendRecord(ExportFile& file, const RecordingSource& source, std::int64_t start, bool colour,
                  RecordingExportResult& result) {
  const int bytes = RecordBytes(colour, source.Unpacked());
  if (start + bytes > source.Size() || source.Position() - start < bytes) {
    ++result.incomplete;
    return;
  }
  file.Write(source.UnitBuffer(), static_cast<std::size_t>(bytes));
  ++result.records;
  result.bytes += bytes;
}

}  // namespace

RecordingExportResult ExportRecordingBlock(PlaybackEngine& engine, PlaybackHost& host,
                                           const std::string& path, std::int32_t block_start,
                                           std::int32_t block_end) {
  engine.DisableTimer();
  RecordingSource& source = engine.Source();
  RecordingExportResult result;
  result.path = path;
  ExportFile file(result.path, &source);
  const CameraLayout layout = engine.MainLayout();
  int count = 0;
  BlockRangeWalk(engine, block_start, block_end, [&] {
    const std::int64_t start = source.Position();
    ReadStep(engine, host);
    if (!source.CheckHeader()) return;
    // Showing may let the host look at the header; keep what decides the copy.
    const bool colour = source.Header().Colour();
    const int channel = source.Header().ChannelIndex();
    // Every valid record is read whole: decoded and presented, or only read.
    if (++count == kShowEvery) {
      engine.ShowFrame();
      count = 0;
    } else {
      engine.ReadFrameBody();
    }
    // Copied as it stands in the Unit buffer: 3 Units when its `Colour` flag
    // is set, else 2 (invalid Units are never copied).
    if (LayoutAccepts(layout, channel)) AppendRecord(file, source, start, colour, result);
  });
  result.stopped = engine.SearchStop();
  file.Close();
  return result;
}

RecordingExportResult ExportRecordingClips(PlaybackEngine& engine, PlaybackHost& host,
                                           const std::string& path,
                                           std::span<const std::int64_t> positions,
                                           std::int32_t step) {
  engine.DisableTimer();
  RecordingSource& source = engine.Source();
  RecordingExportResult result;
  result.path = path;
  ExportFile file(result.path, &source);
  engine.SetSearchStop(false);
  for (const std::int64_t position : positions) {
    if (engine.SearchStop()) break;
    source.SetPosition(position);
    std::int32_t steps_left = step;
    do {
      const std::int64_t start = source.Position();
      ReadStep(engine, host);
      if (source.CheckHeader()) {
        const bool colour = source.Header().Colour();
        engine.ShowFrame();
        AppendRecord(file, source, start, colour, result);
      }
      --steps_left;
    } while (steps_left > 0 && !engine.SearchStop() && !source.AtEnd());
  }
  result.stopped = engine.SearchStop();
  file.Close();
  return result;
}

}  // namespace wq
