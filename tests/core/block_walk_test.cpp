// The block range walk and the read step: which frame records a block
// export meets for each arrangement of the marks.
#include <gtest/gtest.h>

#include "core/export/block_walk.h"
#include "core/player/playback_engine.h"
#include "core/player/read_step.h"
#include "recording_builder.h"

#include "fake_host.h"

namespace wq {
namespace {

using QuietHost = test::StubHost;

// 20 monochrome records of 2 Units, Unit 2k holding record k (counter k).
std::unique_ptr<RecordingSource> TwentyRecords() {
  std::vector<std::uint8_t> bytes(40 * kPackedUnitSize, 0);
  for (int k = 0; k < 20; ++k)
    test::PutHeader(bytes, 2LL * k * kPackedUnitSize, test::MakeHeader(0x00, 5, k));
  auto source = test::MemorySource(bytes);
  source->Open("walk.wq", false);
  return source;
}

std::vector<int> Walk(std::int32_t start, std::int32_t end, int stop_after = 0) {
  auto source = TwentyRecords();
  QuietHost host;
  PlaybackEngine engine(*source, host);
  host.engine = &engine;
  engine.OnSourceOpened();
  host.stop_after = stop_after;
  std::vector<int> met;
  BlockRangeWalk(engine, start, end, [&] {
    ReadStep(engine, host);
    // The main bar follows every read.
    EXPECT_EQ(engine.Bar().position, source->Position() / kPackedUnitSize);
    if (!source->CheckHeader()) return;
    met.push_back(static_cast<int>(source->Header().FrameCounter()));
    engine.ReadFrameBody();
  });
  return met;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int k = from; k < to; ++k) v.push_back(k);
  return v;
}

TEST(BlockRangeWalk, CoversWhatTheMarksSay) {
  const struct {
    const char* name;
    std::int32_t start, end;
    std::vector<int> records;
  } cases[] = {
      {"no marks: the whole recording", 0, 0, Range(0, 20)},
      {"start only: to the end", 10, 0, Range(5, 20)},
      {"end only: from the start", 0, 10, Range(0, 5)},
      {"start before end", 4, 12, Range(2, 6)},
      {"end before start: wraps round the end", 30, 6,
       [] {
         auto v = Range(15, 20);
         for (int k : Range(0, 3)) v.push_back(k);
         return v;
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(Walk(c.start, c.end), c.records) << c.name;
}

TEST(BlockRangeWalk, StopEndsItWithWhatWasMet) {
  // The stop arrives inside the sixth read step's message pump.
  EXPECT_EQ(Walk(0, 0, 6), Range(0, 6));
}

}  // namespace
}  // namespace wq
