/*
 * Sets the engine's source to the block start (or 0) and repeats the caller's step until it
 * reaches the end mark's offset, the source ends, a stop is requested or a step does not move.
 */
#include "core/export/block_walk.h"

#include "core/player/playback_engine.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"

namespace wq {

void BlockRangeWalk(PlaybackEngine& engine, std::int32_t start, std::int32_t end,
                    const std::function<void()>& work) {
  RecordingSource& source = engine.Source();
  const bool unpacked = source.Unpacked();
  const std::int64_t end_offset = UnitOffset(end, unpacked);
  source.SetPosition(start >= 1 ? UnitOffset(start, unpacked) : 0);
  engine.SetSearchStop(false);
  bool wrapped = false;
  for (;;) {
    const std::int64_t before = source.Position();
    work();
    // A step that did not move would never reach the end of the block.
    if (source.Position() == before) break;
    if (start < end) {
      if (end > 0 && source.Position() >= end_offset) return;
    } else {
      // A reversed block wraps to 0 once at the source end; only after that does the end offset
      // count.
      if (end > 0 && !wrapped && source.AtEnd()) {
        wrapped = true;
        source.SetPosition(0);
      }
      if (end > 0 && wrapped && source.Position() >= end_offset) return;
    }
    if (engine.SearchStop() || source.AtEnd()) return;
  }
}

}  // namespace wq
