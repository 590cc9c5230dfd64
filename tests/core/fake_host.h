#pragma once
// Test doubles around the playback engine: a host that counts what the engine
// asks of it and can press Stop from inside the message pump, and a memory
// stream that notes where each read starts.

#include <cstdint>
#include <vector>

#include "platform/byte_stream.h"
#include "player/playback_engine.h"

namespace wq::test {

class StepHost : public PlaybackHost {
 public:
  void ProcessPendingMessages() override {
    ++pumps;
    if (engine && !engine->Busy()) not_busy = true;
    if (stop_after > 0 && pumps == stop_after && engine) engine->Stop();
  }
  void PresentMain() override { ++presented; }
  void PresentPip() override {}

  int pumps = 0;
  int presented = 0;
  /// Presses Stop inside this pump (0: never).
  int stop_after = 0;
  /// Some pump ran while the engine was not busy.
  bool not_busy = false;
  PlaybackEngine* engine = nullptr;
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
