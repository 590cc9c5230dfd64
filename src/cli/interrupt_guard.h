#pragma once
// Ctrl+C as the program's Stop command. While a guard lives, SIGINT only sets
// a flag that the subcommand's message pump reads, so that a long pass ends
// after its current step and keeps what it wrote; the handler in force before
// is put back when the guard goes. One guard at a time.

namespace wq {
class PlaybackEngine;
}

namespace wqtool {

class InterruptGuard {
 public:
  /// Installs the handler with no interrupt received yet.
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  /// True once SIGINT arrived while this guard lived.
  bool Interrupted() const;

  /// The pump's check: after an interrupt, stops `engine` (playback, search
  /// and exports) unless it is already stopping. Returns Interrupted().
  bool StopOnInterrupt(wq::PlaybackEngine& engine) const;
};

}  // namespace wqtool
