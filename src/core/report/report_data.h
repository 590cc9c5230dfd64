#pragma once
// What the evidence report says about a recording or its marked block,
// gathered without a window: the facts, the SHA-256 of the file and of the
// exact bytes of the block, the speed timeline and the route of one pass over
// the headers, where the camera pictures are taken, and the clips of a
// search pass over the range. Reading only: nothing is written to the
// recording.

#include <cstdint>
#include <string>
#include <vector>

#include "core/clips/clip_index.h"
#include "core/report/sha256.h"
#include "core/timeline/speed_series.h"

namespace wq {

class PlaybackEngine;
class PlaybackHost;

/// The bytes the block exports walk for the block [`start`, `end`) in Unit
/// indexes (0 = mark not set) of a source of `size` bytes: no marks, the
/// whole source; a start alone, from there to the end; an end alone, from 0
/// to it; an end before the start (a card written round), from the start to
/// the end of the source and then from 0 to the end mark. Ends stop at the
/// source's size.
std::vector<ByteRange> BlockByteRanges(std::int32_t start, std::int32_t end, bool unpacked,
                                       std::int64_t size);

/// A picture the report shows: the frame record at `unit` of camera `channel`.
struct ReportPicture {
  int channel = 0;
  std::int32_t unit = 0;
  std::int64_t seconds = 0;
};

struct ReportData {
  std::string path;
  std::string file_name;
  std::int64_t size = 0;
  bool unpacked = false;
  std::int32_t start_mark = 0;  ///< as given (0 = not set)
  std::int32_t end_mark = 0;
  std::int64_t units = 0;  ///< Units in the source
  bool block = false;      ///< a mark was given: the block's hash is told too
  std::vector<ByteRange> block_ranges;
  std::string file_sha256;
  std::string block_sha256;

  SpeedSeries series;
  std::vector<RoutePoint> route;
  std::int64_t frames = 0;   ///< frame records with a date, in the range
  std::int64_t undated = 0;  ///< records passed over for a day their month lacks
  std::vector<int> channels;
  std::vector<ReportPicture> pictures;
  ClipIndex clips;
  int search_step = 0;
};

/// Gathers the report over the engine's open source for the block
/// [`start`, `end`): the timeline pass (every record), `per_camera` pictures
/// per camera at evenly spaced times, the search pass with `search_step`
/// (every camera, any speed; clips outside the block left out), the hashes.
/// std::runtime_error when no recording is open or it holds no dated frame
/// in the range, or when a read fails.
ReportData GatherReport(PlaybackEngine& engine, PlaybackHost& host, std::int32_t start,
                        std::int32_t end, int per_camera = 4, int search_step = 100);

/// Lower-case hexadecimal SHA-256 text's size, for checks.
inline constexpr std::size_t kSha256HexSize = 64;

}  // namespace wq
