#include "core/timeline/timeline_pass.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/export/block_walk.h"
#include "core/player/busy_scope.h"
#include "core/player/playback_engine.h"
#include "core/platform/stable_sort.h"
#include "core/player/read_step.h"
#include "core/recording/source.h"

namespace wq {

int TimelineStride(std::int64_t units) {
  const std::int64_t records = units * 2 / 5;
  const std::int64_t stride = (records + kTimelineTargetPoints - 1) / kTimelineTargetPoints;
  return static_cast<int>(std::clamp<std::int64_t>(stride, 1, 100000));
}

TimelineOutcome TimelinePass(PlaybackEngine& engine, PlaybackHost& host, std::int32_t start,
                             std::int32_t end, SpeedSeries& series, int stride,
                             std::vector<RoutePoint>* route) {
  TimelineOutcome outcome;
  series.Clear();
  if (route != nullptr) route->clear();
  RecordingSource& source = engine.Source();
  if (engine.Busy() || !source.IsOpen()) return outcome;
  BusyScope busy(engine);
  outcome.ran = true;
  outcome.stride = stride > 0 ? stride : TimelineStride(source.SizeInUnits());
  const std::int64_t unit = source.UnitSize();
  const std::int64_t came_from = source.Position();

  BlockRangeWalk(engine, start, end, [&] {
    const std::int64_t p = source.Position();
    // A short read at the end leaves old bytes in the buffer; a zero first
    // byte cannot pass as the header read before.
    source.UnitBuffer()[0] = 0;
    ReadStep(engine, host);
    ++outcome.examined;
    if (!source.CheckHeader()) return;
    const FrameHeader& h = source.Header();
    try {
      // The date bytes lie outside the header's CRC: a frame naming a day its
      // month lacks has no place on a time axis.
      SpeedPoint point;
      point.seconds = h.ExtractDateTime().SecondsSince2000();
      point.unit = static_cast<std::int32_t>(p / unit);
      point.speed = h.Speed();
      point.cause = h.Cause();
      point.channel = static_cast<std::uint8_t>(h.ChannelIndex());
      const GpsPosition gps = h.ParseGps();
      point.flags = static_cast<std::uint8_t>((gps.valid ? SpeedPoint::kGpsValid : 0) |
                                              (h.SpeedPresent() ? SpeedPoint::kSpeedPresent : 0));
      series.Add(point);
      if (route != nullptr && gps.valid)
        route->push_back({point.seconds, gps.latitude, gps.longitude});
    } catch (const InvalidDateError&) {
      ++outcome.undated;
    }
    // The records jumped over are taken to be as long as this one; when they
    // are not, the next position falls inside a record and the walk goes on
    // Unit by Unit until the next header.
    source.SetPosition(p + unit * outcome.stride * h.RecordUnits());
  });
  outcome.stopped = engine.SearchStop();
  series.Finish();
  if (route != nullptr)
    StableSort(*route,
               [](const RoutePoint& a, const RoutePoint& b) { return a.seconds < b.seconds; });

  if (source.IsOpen()) {
    source.SetPosition(came_from);
    engine.SyncBarToStream();
  }
  return outcome;
}

std::int64_t SampledGapSeconds(const SpeedSeries& series, int stride) {
  const auto& points = series.Points();
  if (stride <= 1 || points.size() < 2) return 0;
  // Twice the usual spacing of the points (the median, which the gaps
  // themselves do not move): a sampled recording that ran on has its points
  // about that far apart at most.
  std::vector<std::int64_t> spacing;
  spacing.reserve(points.size() - 1);
  for (std::size_t i = 1; i < points.size(); ++i)
    spacing.push_back(points[i].seconds - points[i - 1].seconds);
  const auto middle = spacing.begin() + static_cast<std::ptrdiff_t>(spacing.size() / 2);
  std::nth_element(spacing.begin(), middle, spacing.end());
  return 2 * *middle + 1;
}

}  // namespace wq
