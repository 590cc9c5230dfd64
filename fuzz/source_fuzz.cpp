// Arbitrary bytes opened as a recording, as a file and as a raw volume, then
// walked and named as the exports name them. Nothing may crash or read out
// of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/platform/byte_stream.h"
#include "core/recording/date_time.h"
#include "core/recording/frame_walk.h"
#include "core/recording/source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  for (const bool disk : {false, true}) {
    wq::RecordingSource source(
        [&](const std::string&) { return std::make_unique<wq::MemoryStream>(bytes); });
    source.SetUnpacked(size % 2 == 0);
    source.Open("fuzz.wq", disk);
    if (!source.IsOpen()) continue;
    int records = 0;
    wq::WalkFrames(source, [&](std::int32_t, wq::RecordingSource& s) {
      try {
        s.ReadRecordRest(s.Header().RecordUnits() - 1);
      } catch (const wq::ReadError&) {
      }
      return ++records < 64;
    });
    try {
      (void)source.RecordingStartName(0);
    } catch (const wq::InvalidDateError&) {
    }
  }
  return 0;
}
