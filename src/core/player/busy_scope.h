#pragma once
#include "core/player/playback_engine.h"

namespace wq {

/// Holds the engine's busy flag for the life of a long command (a search, an
/// export), also when an error ends it.
class BusyScope {
 public:
  explicit BusyScope(PlaybackEngine& engine) : m_engine(engine) { m_engine.SetBusy(true); }
  ~BusyScope() { m_engine.SetBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  PlaybackEngine& m_engine;
};

}  // namespace wq
