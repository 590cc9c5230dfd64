#pragma once
// Hand-built recordings for tests: Units whose sector words carry a frame
// header with a sealed CRC, and in-memory sources over such bytes.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/platform/byte_stream.h"
#include "core/recording/frame_header.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"

namespace wq::test {

/// A header with the given flags (channel, colour, unpacked ...) and fps,
/// its CRC sealed so that it checks valid unless `flags` has the Invalid bit.
inline FrameHeader MakeHeader(std::uint8_t flags, std::uint8_t fps = 5, std::uint32_t counter = 1) {
  FrameHeader h;
  h.SetFlags(flags);
  h.SetFrameCounter(counter);
  h.SetDateTime(DateTime{2012, 3, 7, 14, 5, 9});
  h.SetFps(fps);
  h.SealCrc();
  return h;
}

/// Writes `header` into the sector words of the record starting at byte `at`.
inline void PutHeader(std::vector<std::uint8_t>& bytes, std::int64_t at,
                      const FrameHeader& header) {
  std::vector<std::uint8_t> unit(kHeaderSectors * kSectorSize);
  std::memcpy(unit.data(), bytes.data() + at, unit.size());
  header.Scatter(unit.data());
  std::memcpy(bytes.data() + at, unit.data(), unit.size());
}

/// A source over `bytes` (every path opens the same bytes).
inline std::unique_ptr<RecordingSource> MemorySource(std::vector<std::uint8_t> bytes) {
  auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
  return std::make_unique<RecordingSource>(
      [shared](const std::string&) { return std::make_unique<MemoryStream>(*shared); });
}

}  // namespace wq::test
