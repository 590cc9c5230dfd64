// "Сохранить оригинал на карту": the block copied record by record onto the
// start of a card image, every valid record shown, the bytes after it kept,
// Stop, a full card, and playback ticks that must not move the walk.
#include <gtest/gtest.h>

#include <random>

#include "core/card/card_copy.h"
#include "core/card/card_target.h"
#include "core/player/playback_engine.h"
#include "fake_host.h"
#include "mixed_recording.h"
#include "recording_builder.h"
#include "temp_files.h"

namespace wq {
namespace {

using test::Join;
using test::MakeMixed;
using test::Mixed;
using test::Only;
using test::ReadFile;
using test::Seq;
using test::WriteFile;
using wqtest::TempFile;

struct Player {
  std::unique_ptr<RecordingSource> source;
  test::StubHost host;
  std::unique_ptr<PlaybackEngine> engine;

  explicit Player(const Mixed& m) : source(test::MemorySource(m.bytes)) {
    source->SetUnpacked(m.unpacked);
    source->Open("mixed.wq", false);
    engine = std::make_unique<PlaybackEngine>(*source, host);
    host.engine = engine.get();
    engine->OnSourceOpened();
    host.presented = 0;  // the first frame shown at opening
  }
};

// An old card's content: random bytes of `size`.
std::vector<std::uint8_t> OldCard(std::size_t size) {
  std::mt19937 random(11);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// The card image after a copy of `records`: those records from byte 0, the
// old content behind them.
std::vector<std::uint8_t> Expected(const Mixed& m, const std::vector<int>& records,
                                   std::vector<std::uint8_t> old) {
  const auto copied = m.Concat(records);
  std::copy(copied.begin(), copied.end(), old.begin());
  return old;
}

TEST(CardCopy, TheBlockOfTheCamerasShownOntoTheStartOfTheCard) {
  for (const bool unpacked : {false, true}) {
    const Mixed m = MakeMixed(12, unpacked);
    const struct {
      const char* name;
      std::int32_t start, end;
      CameraLayout layout;
      std::vector<int> records;
      int shown;
    } cases[] = {
        {"no marks: the whole recording", 0, 0, CameraLayout::All, Seq(0, 12), 12},
        {"no marks, camera 2", 0, 0, CameraLayout::Channel2, Only(Seq(0, 12), 1, m), 6},
        {"start before end", m.UnitOf(3), m.UnitOf(8), CameraLayout::Quad, Seq(3, 8), 5},
        {"end before start", m.UnitOf(10), m.UnitOf(2), CameraLayout::All,
         Join(Seq(10, 12), Seq(0, 2)), 4},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (unpacked ? ", unpacked" : ", packed"));
      Player run(m);
      run.engine->SetMainLayout(c.layout);
      const auto old = OldCard(m.bytes.size() + 5000);
      const std::string image = TempFile("copy.img");
      WriteFile(image, old);
      CardWriter card(ResolveCardTarget(image));
      const CardCopyResult r = CopyBlockToCard(*run.engine, run.host, card, c.start, c.end);
      card.Close();
      EXPECT_EQ(r.records, static_cast<std::int64_t>(c.records.size()));
      EXPECT_EQ(r.bytes, static_cast<std::int64_t>(m.Concat(c.records).size()));
      EXPECT_FALSE(r.stopped);
      EXPECT_FALSE(r.full);
      // Every valid record met is shown (the main window shows its cameras).
      EXPECT_EQ(run.host.presented, c.shown);
      EXPECT_TRUE(ReadFile(image) == Expected(m, c.records, old));
      std::remove(image.c_str());
    }
  }
}

TEST(CardCopy, StopKeepsWhatWasWritten) {
  const Mixed m = MakeMixed(16);
  Player run(m);
  run.host.stop_after = 9;  // pumps run once per read step
  const auto old = OldCard(m.bytes.size());
  const std::string image = TempFile("stop.img");
  WriteFile(image, old);
  CardWriter card(ResolveCardTarget(image));
  const CardCopyResult r = CopyBlockToCard(*run.engine, run.host, card, 0, 0);
  card.Close();
  EXPECT_TRUE(r.stopped);
  ASSERT_GT(r.records, 0);
  ASSERT_LT(r.records, 16);
  EXPECT_TRUE(ReadFile(image) == Expected(m, Seq(0, static_cast<int>(r.records)), old));
  std::remove(image.c_str());
}

TEST(CardCopy, AFullCardEndsTheCopyAndAnEmptyOneTakesNothing) {
  const Mixed m = MakeMixed(8);
  const std::string image = TempFile("small.img");
  {
    // Room for the first three records and part of the fourth.
    Player run(m);
    const std::size_t room = m.Concat(Seq(0, 3)).size() + 1000;
    const auto old = OldCard(room);
    WriteFile(image, old);
    CardWriter card(ResolveCardTarget(image));
    const CardCopyResult r = CopyBlockToCard(*run.engine, run.host, card, 0, 0);
    card.Close();
    EXPECT_TRUE(r.full);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.records, 3);
    EXPECT_TRUE(ReadFile(image) == Expected(m, Seq(0, 3), old));
  }
  {
    Player run(m);
    WriteFile(image, {});
    CardWriter card(ResolveCardTarget(image));
    const CardCopyResult r = CopyBlockToCard(*run.engine, run.host, card, 0, 0);
    card.Close();
    EXPECT_TRUE(r.empty);
    EXPECT_EQ(run.host.pumps, 0);
    EXPECT_TRUE(ReadFile(image).empty());
  }
  std::remove(image.c_str());
}

TEST(CardCopy, ACardPulledDuringTheCopyGivesOnlyTheRecordsRead) {
  const Mixed m = MakeMixed(10);
  Player run(m);
  // The source ends inside record 5 after it was opened at its full size.
  auto* stream = dynamic_cast<MemoryStream*>(run.source->Stream());
  ASSERT_NE(stream, nullptr);
  stream->Bytes().resize(static_cast<std::size_t>(m.records[5].offset + 20000));
  const auto old = OldCard(m.bytes.size());
  const std::string image = TempFile("pulled.img");
  WriteFile(image, old);
  CardWriter card(ResolveCardTarget(image));
  const CardCopyResult r = CopyBlockToCard(*run.engine, run.host, card, 0, 0);
  card.Close();
  EXPECT_EQ(r.records, 5);
  EXPECT_TRUE(ReadFile(image) == Expected(m, Seq(0, 5), old));
  std::remove(image.c_str());
}

TEST(CardCopy, PlaybackTicksDuringTheCopyDoNotMoveTheWalk) {
  const Mixed m = MakeMixed(10);
  Player run(m);
  run.engine->SetRun(true);
  ASSERT_TRUE(run.host.timer);
  // The window's timer fires inside the message pump while it is enabled.
  run.host.on_pump = [&](int) {
    if (run.host.timer) run.engine->TimerTick();
  };
  const std::string image = TempFile("ticks.img");
  std::remove(image.c_str());
  CardWriter card(ResolveCardTarget(image));
  const CardCopyResult r = CopyBlockToCard(*run.engine, run.host, card, 0, 0);
  card.Close();
  EXPECT_EQ(r.records, 10);
  EXPECT_TRUE(ReadFile(image) == m.Concat(Seq(0, 10)));
  std::remove(image.c_str());
}

}  // namespace
}  // namespace wq
