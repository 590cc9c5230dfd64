#pragma once
// Test doubles around the playback engine: one playback host whose behaviour
// each test sets (what it counts, what runs inside the message pump, when it
// presses Stop), and a memory stream that notes where each read starts.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/platform/byte_stream.h"
#include "core/player/playback_engine.h"

namespace wq::test {

/// Counts what the engine asks of its host and keeps the last state the
/// engine reported. With `engine` set it also notes whether the pump ran
/// while a pass was busy or idle, and can press Stop from inside a pump.
class StubHost : public PlaybackHost {
 public:
  void ProcessPendingMessages() override {
    ++pumps;
    ++pump_depth;
    max_pump_depth = std::max(max_pump_depth, pump_depth);
    if (engine != nullptr) {
      if (engine->Busy()) {
        busy_seen = true;
      } else {
        not_busy = true;
      }
      if (stop_after > 0 && pumps == stop_after) engine->Stop();
    }
    if (on_pump) on_pump(pumps);
    --pump_depth;
  }
  void PresentMain() override {
    ++presented;
    if (on_present) on_present();
  }
  void PresentPip() override { ++pip_presented; }
  void ResetPanelSeek() override { ++panel_resets; }
  void StopLiveView() override { ++live_stops; }
  void RunChanged(bool r) override { run = r; }
  void TimerChanged(bool enabled, int interval_ms) override {
    timer = enabled;
    interval = interval_ms;
  }
  void RateChanged(int r) override { rate = r; }
  void BarsChanged() override { ++bars_changed; }

  /// The engine the pump looks at and stops (none: the pump only counts).
  PlaybackEngine* engine = nullptr;
  /// Presses Stop inside this pump (0: never).
  int stop_after = 0;
  /// Runs inside every pump, given the pump's number (from 1).
  std::function<void(int)> on_pump;
  /// Runs after each main window presentation is counted.
  std::function<void()> on_present;

  int pumps = 0, pump_depth = 0, max_pump_depth = 0;
  int presented = 0, pip_presented = 0;
  int panel_resets = 0, live_stops = 0, bars_changed = 0;
  /// Some pump ran while the engine was busy / not busy.
  bool busy_seen = false, not_busy = false;
  bool run = false, timer = false;
  int interval = -1, rate = -1;
};

class LoggingStream : public MemoryStream {
 public:
  LoggingStream(std::vector<std::uint8_t> bytes, std::vector<std::int64_t>* log)
      : MemoryStream(std::move(bytes)), m_log(log) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    m_log->push_back(Position());
    return MemoryStream::Read(buffer, count);
  }

 private:
  std::vector<std::int64_t>* m_log;
};

}  // namespace wq::test
