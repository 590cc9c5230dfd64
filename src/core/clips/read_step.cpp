/*
 * One search step: pending messages run, one Unit is read, and the bar follows the stream.
 */
#include "clips/read_step.h"

#include "player/playback_engine.h"
#include "recording/source.h"

namespace wq {

std::size_t ReadStep(PlaybackEngine& engine, PlaybackHost& host) {
  host.ProcessPendingMessages();
  const std::size_t got = engine.Source().ReadUnit();
  engine.SyncBarToStream();
  return got;
}

}  // namespace wq
