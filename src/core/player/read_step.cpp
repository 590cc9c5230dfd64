/*
 * Processes host messages, reads one source Unit, then syncs the bars to the stream position.
 */
#include "core/player/read_step.h"

#include "core/player/playback_engine.h"
#include "core/recording/source.h"

namespace wq {

std::size_t ReadStep(PlaybackEngine& engine, PlaybackHost& host) {
  host.ProcessPendingMessages();
  const std::size_t got = engine.Source().ReadUnit();
  engine.SyncBarToStream();
  return got;
}

}  // namespace wq
