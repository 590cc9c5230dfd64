#pragma once
// The walk from the block start mark to the block end mark that the block
// exports share (video, cut-down recording, GPS track, writing onto a card).

#include <cstdint>
#include <functional>

namespace wq {

class PlaybackEngine;

/// Walks the engine's source over the block [`start`, `end`) in Unit indexes
/// (0 = mark not set), calling `work` once per step; each call must start with
/// a read step (so the position always moves on) and may read the rest of a
/// frame record. Clears the search stop flag first and ends when it is set.
///  - no marks: the whole recording from its start;
///  - a start mark alone: from there to the end of the source;
///  - an end mark alone: from the start to the end mark;
///  - an end mark before the start mark (a card written cyclically): from the
///    start mark to the end of the source and on from position 0 to the end
///    mark.
void BlockRangeWalk(PlaybackEngine& engine, std::int32_t start, std::int32_t end,
                    const std::function<void()>& work);

}  // namespace wq
