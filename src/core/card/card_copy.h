#pragma once
// "Сохранить оригинал на карту": the marked block of the open recording
// copied frame record by frame record onto the beginning of a card, so that
// the card holds those frames as the recorder would have written them.

#include <cstdint>

namespace wq {

class CardWriter;
class PlaybackEngine;
class PlaybackHost;

struct CardCopyResult {
  std::int64_t records = 0;  ///< frame records written
  std::int64_t bytes = 0;    ///< bytes written
  /// Valid frame records that the end of the source cut short: left out.
  std::int64_t incomplete = 0;
  /// The card had no room for the next record: the copy ended there.
  bool full = false;
  /// The target holds nothing: nothing was read or written.
  bool empty = false;
  bool stopped = false;  ///< Stop ended the copy
};

/// Walks the block [`block_start`, `block_end`) (Unit indexes, 0 = not
/// marked; no marks: the whole recording) as the block export does, showing
/// every valid frame record met, and writes those of the cameras the
/// engine's main camera layout accepts, whole (3 Units when colour, else 2),
/// one after the other from the card's first byte. The playback timer is
/// turned off so that no playback step moves the position under the walk.
/// The search stop flag (Stop) ends the walk after the current step; what
/// was written stays. A record that no longer fits ends the copy (`full`).
/// CardWriteError when the system refuses a write: the copy ends there with
/// what was written kept. The card is not closed.
CardCopyResult CopyBlockToCard(PlaybackEngine& engine, PlaybackHost& host, CardWriter& card,
                               std::int32_t block_start, std::int32_t block_end);

}  // namespace wq
