/*
 * Gathers the evidence report over the engine's open source in a fixed order. First it takes the
 * facts and the block's byte ranges, then runs one timeline pass that fills the series and route.
 * The pictures are chosen from that series, and a search pass finds clips that are kept only when
 * they fall inside the block ranges. Last, the file and block are hashed, and the stream position
 * taken before the search pass is restored.
 */
#include "core/report/report_data.h"

#include <algorithm>
#include <stdexcept>

#include "core/clips/search_pass.h"
#include "core/player/playback_engine.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"
#include "core/timeline/timeline_pass.h"

namespace wq {

std::vector<ByteRange> BlockByteRanges(std::int32_t start, std::int32_t end, bool unpacked,
                                       std::int64_t size) {
  // A mark of 0 means byte 0 for the start and the full size for the end, and a mark beyond the
  // source is cut to its size.
  const std::int64_t from = start >= 1 ? std::min(UnitOffset(start, unpacked), size) : 0;
  const std::int64_t to = end >= 1 ? std::min(UnitOffset(end, unpacked), size) : size;
  // An end before the start wraps round: offsets 800 and 200 in a source of 1000 bytes give
  // {800,1000} and {0,200}.
  if (end >= 1 && start >= 1 && end < start) return {{from, size}, {0, to}};
  // std::max makes the range empty rather than reversed should `to` fall below `from`.
  return {{from, std::max(from, to)}};
}

namespace {

bool InRanges(std::int64_t at, const std::vector<ByteRange>& ranges) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [at](const ByteRange& r) { return at >= r.from && at < r.to; });
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ReportData GatherReport(PlaybackEngine& engine, PlaybackHost& host, std::int32_t start,
                        std::int32_t end, int per_camera, int search_step) {
  RecordingSource& source = engine.Source();
  if (!source.IsOpen()) throw std::runtime_error("no recording is open");
  ReportData data;
  data.path = source.Path();
  data.file_name = FileName(data.path);
  data.size = source.Size();
  data.unpacked = source.Unpacked();
  data.units = source.SizeInUnits();
  data.start_mark = start;
  data.end_mark = end;
  data.block = start >= 1 || end >= 1;
  data.block_ranges = BlockByteRanges(start, end, data.unpacked, data.size);

  const TimelineOutcome outcome =
      TimelinePass(engine, host, start, end, data.series, 1, &data.route);
  if (!outcome.ran) throw std::runtime_error("another long command is running");
  if (outcome.stopped) throw std::runtime_error("stopped");
  data.frames = static_cast<std::int64_t>(data.series.Points().size());
  data.undated = outcome.undated;
  data.channels = data.series.Channels();
  if (data.series.Empty()) throw std::runtime_error("the range holds no frame record with a date");

  // Pictures of each camera at evenly spaced times: the camera's own record
  // nearest to each time.
  const std::int64_t first = data.series.FirstSeconds();
  const std::int64_t last = data.series.EndSeconds() - 1;
  for (int channel : data.channels) {
    std::int32_t previous = -1;
    for (int k = 0; k < per_camera; ++k) {
      // With first 0, last 90 and per_camera 4, the wanted seconds are 0, 30, 60 and 90; a single
      // picture asks for the first second only.
      const std::int64_t wanted =
          per_camera > 1 ? first + (last - first) * k / (per_camera - 1) : first;
      const SpeedPoint* best = nullptr;
      for (const SpeedPoint& p : data.series.Points()) {
        if (p.channel != channel) continue;
        if (best == nullptr || std::llabs(p.seconds - wanted) < std::llabs(best->seconds - wanted))
          best = &p;
      }
      // A camera with sparse records can be nearest to consecutive wanted times with the same
      // record, and this check stops it being pictured twice in a row.
      if (best != nullptr && best->unit != previous) {
        data.pictures.push_back({channel, best->unit, best->seconds});
        previous = best->unit;
      }
    }
  }

  // The clips of a search pass (every camera, any speed) within the range.
  SearchSettings settings;
  settings.FillBySpeedCamera = true;
  settings.Step = search_step;
  data.search_step = search_step;
  const std::int64_t came_from = source.Position();
  SearchPass(engine, host, settings, data.clips);
  // With no marks the one range is the whole source, so every clip stays.
  data.clips.erase(std::remove_if(data.clips.begin(), data.clips.end(),
                                  [&](const TAItem& item) {
                                    return !InRanges(item.Position, data.block_ranges);
                                  }),
                   data.clips.end());

  ByteStream& stream = *source.Stream();
  data.file_sha256 = HashRanges(stream, {{0, data.size}});
  // Without marks the block is the whole file, so its digest is reused instead of reading
  // everything again.
  data.block_sha256 = data.block ? HashRanges(stream, data.block_ranges) : data.file_sha256;
  source.SetPosition(came_from);
  engine.SyncBarToStream();
  return data;
}

}  // namespace wq
