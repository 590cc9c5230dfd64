#pragma once
// The pass that gathers the speed timeline: the block walk over the open
// recording (or its marked block), one Unit read per position through the
// shared read step, every valid header kept as a point of the series.

#include <cstdint>
#include <vector>

#include "core/timeline/speed_series.h"

namespace wq {

class PlaybackEngine;
class PlaybackHost;

/// Points the automatic sampling aims at, at most: enough for every pixel of
/// a wide window many times over, few enough that a 32 GB card reads in
/// seconds.
inline constexpr std::int64_t kTimelineTargetPoints = 100000;

/// The frame records the pass moves on by after each one it keeps, for a
/// source of `units` Units: 1 (every record) up to about kTimelineTargetPoints
/// records, more for longer sources (a record averages 2.5 Units).
int TimelineStride(std::int64_t units);

/// How a timeline pass went.
struct TimelineOutcome {
  bool ran = false;            ///< a source was open and no other long command ran
  bool stopped = false;        ///< the search stop flag ended it early
  std::int64_t examined = 0;   ///< Units read
  std::int64_t undated = 0;    ///< valid frames passed over for a day their month lacks
  int stride = 1;              ///< frame records per point
};

/// Fills `series` afresh from the block [`start`, `end`) in Unit indexes as
/// the block exports walk it (0 = mark not set; an end before the start
/// wraps round the card). After each valid header the pass jumps `stride`
/// frame records on (0: TimelineStride of the source); an invalid Unit moves
/// it on by one. Clears the search stop flag first; the flag ends the pass.
/// Holds the busy flag and puts the stream and the main bar back where they
/// stood. Does nothing while another long command holds the busy flag.
/// `route`, when given, gets the position of every kept record with a valid
/// fix, in time order.
TimelineOutcome TimelinePass(PlaybackEngine& engine, PlaybackHost& host, std::int32_t start,
                             std::int32_t end, SpeedSeries& series, int stride = 0,
                             std::vector<RoutePoint>* route = nullptr);

/// The seconds a gap must exceed for a series taken with `stride`: a sampled
/// series has seconds between its points by design.
std::int64_t SampledGapSeconds(const SpeedSeries& series, int stride);

}  // namespace wq
