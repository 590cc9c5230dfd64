// The cut-down recording export: which frame records the block and clip
// exports copy, that they copy them byte for byte into a file that plays
// again, the extension rule, stopping, and that the source is never touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

#include "core/export/recording_export.h"
#include "core/export/recording_export_target.h"
#include "core/player/playback_engine.h"
#include "core/recording/frame_walk.h"
#include "core/sample/sample_generator.h"
#include "mixed_recording.h"
#include "recording_builder.h"
#include "temp_files.h"

#include "fake_host.h"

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

using CountingHost = test::StubHost;

struct Player {
  std::unique_ptr<RecordingSource> source;
  CountingHost host;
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

TEST(RecordingExport, BlockCopiesTheMarkedRecordsOfTheLayout) {
  const Mixed m = MakeMixed(20);
  const struct {
    const char* name;
    std::int32_t start, end;
    CameraLayout layout;
    std::vector<int> records;
  } cases[] = {
      {"no marks, all cameras", 0, 0, CameraLayout::All, Seq(0, 20)},
      {"no marks, quad", 0, 0, CameraLayout::Quad, Seq(0, 20)},
      {"no marks, camera 1", 0, 0, CameraLayout::Channel1, Only(Seq(0, 20), 0, m)},
      {"no marks, camera 2", 0, 0, CameraLayout::Channel2, Only(Seq(0, 20), 1, m)},
      {"camera 3 of a two-camera recording", 0, 0, CameraLayout::Channel3, {}},
      {"start only", m.UnitOf(12), 0, CameraLayout::All, Seq(12, 20)},
      {"end only", 0, m.UnitOf(5), CameraLayout::All, Seq(0, 5)},
      {"start before end", m.UnitOf(4), m.UnitOf(9), CameraLayout::All, Seq(4, 9)},
      {"end before start: on round the end", m.UnitOf(15), m.UnitOf(3), CameraLayout::All,
       Join(Seq(15, 20), Seq(0, 3))},
      {"end before start, camera 2", m.UnitOf(15), m.UnitOf(3), CameraLayout::Channel2,
       Only(Join(Seq(15, 20), Seq(0, 3)), 1, m)},
  };
  for (const auto& c : cases) {
    Player run(m);
    run.engine->SetMainLayout(c.layout);
    const std::string out = TempFile("block.wq");
    const RecordingExportResult r =
        ExportRecordingBlock(*run.engine, run.host, out, c.start, c.end);
    EXPECT_EQ(r.path, out) << c.name;
    EXPECT_EQ(r.records, static_cast<std::int64_t>(c.records.size())) << c.name;
    EXPECT_FALSE(r.stopped) << c.name;
    const auto written = ReadFile(out);
    EXPECT_EQ(static_cast<std::int64_t>(written.size()), r.bytes) << c.name;
    // Byte for byte, erased Units left out.
    EXPECT_TRUE(written == m.Concat(c.records)) << c.name;
  }
}

TEST(RecordingExport, BlockShowsEveryTenthValidRecord) {
  const Mixed m = MakeMixed(25);
  Player run(m);
  ExportRecordingBlock(*run.engine, run.host, TempFile("tenth.wq"), 0, 0);
  EXPECT_EQ(run.host.presented, 2);
  // The last one shown was the 20th valid record.
  EXPECT_EQ(run.engine->PictureHeader().FrameCounter(), 100u + 19);
}

TEST(RecordingExport, UnpackedRecordsKeepTheirLength) {
  const Mixed m = MakeMixed(6, true);
  Player run(m);
  const std::string out = TempFile("unpacked.wq");
  const RecordingExportResult r = ExportRecordingBlock(*run.engine, run.host, out, 0, 0);
  EXPECT_EQ(r.bytes, 2 * 130560 + 4 * 87040);
  EXPECT_TRUE(ReadFile(out) == m.Concat(Seq(0, 6)));

  // It opens in the unpacked layout and every Unit is part of a record.
  RecordingSource again;
  again.SetUnpacked(false);
  again.Open(out, false);
  EXPECT_TRUE(again.Unpacked());
  std::vector<std::int32_t> units;
  WalkFrames(again, [&](std::int32_t unit, RecordingSource&) {
    units.push_back(unit);
    return true;
  });
  EXPECT_EQ(units, (std::vector<std::int32_t>{0, 3, 5, 7, 10, 12}));
}

// The end of the source cuts the last record short. Only bytes the source
// holds are written: the incomplete record is left out and counted, never
// padded with what the Unit buffer still held of an earlier record.
TEST(RecordingExport, RecordCutOffByTheEndIsLeftOutAndCounted) {
  const Mixed whole = MakeMixed(8);
  const struct {
    const char* name;
    int last;           // the record cut short (6: colour, 7: monochrome)
    std::int64_t keep;  // bytes of it the source still holds
  } cases[] = {
      {"colour record, a Unit and a half kept", 6, 3 * kPackedUnitSize / 2},
      {"colour record, its header sectors only", 6, kHeaderSectors * kSectorSize},
      {"monochrome record, one byte short", 7, 2 * kPackedUnitSize - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mixed m = whole;
    m.bytes.resize(
        static_cast<std::size_t>(m.records[static_cast<std::size_t>(c.last)].offset + c.keep));
    const std::vector<int> kept = Seq(0, c.last);
    {
      Player run(m);
      const std::string out = TempFile("cut_off.wq");
      const RecordingExportResult r = ExportRecordingBlock(*run.engine, run.host, out, 0, 0);
      EXPECT_EQ(r.records, c.last);
      EXPECT_EQ(r.incomplete, 1);
      // Every output byte is the input's byte of the record it copies.
      EXPECT_TRUE(ReadFile(out) == m.Concat(kept));
      EXPECT_EQ(r.bytes, static_cast<std::int64_t>(m.Concat(kept).size()));
    }
    {
      Player run(m);
      const std::int64_t positions[] = {m.records[5].offset};
      const std::string out = TempFile("cut_off_clip.wq");
      const RecordingExportResult r =
          ExportRecordingClips(*run.engine, run.host, out, positions, 100);
      EXPECT_EQ(r.incomplete, 1);
      EXPECT_TRUE(ReadFile(out) == m.Concat(Seq(5, c.last)));
    }
  }
}

TEST(RecordingExport, StopKeepsTheRecordsWritten) {
  const Mixed m = MakeMixed(20);
  Player run(m);
  // Read steps 1..3 meet records 0..2, step 4 record 3, step 5 the erased
  // Unit; Stop arrives inside the sixth step's message pump, which still
  // reads record 4.
  run.host.stop_after = 6;
  const std::string out = TempFile("stopped.wq");
  const RecordingExportResult r = ExportRecordingBlock(*run.engine, run.host, out, 0, 0);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.records, 5);
  EXPECT_TRUE(ReadFile(out) == m.Concat(Seq(0, 5)));
}

TEST(RecordingExport, ClipsCopyStepRecordsEachWhateverTheirCamera) {
  const Mixed m = MakeMixed(20);
  Player run(m);
  run.engine->SetMainLayout(CameraLayout::Channel1);
  // Clip at record 9: 3 read steps meet 9, 10 and 11. Clip at record 2:
  // records 2 and 3, then the erased Unit costs the third step.
  const std::int64_t positions[] = {m.records[9].offset, m.records[2].offset};
  const std::string out = TempFile("clips.wq");
  const RecordingExportResult r = ExportRecordingClips(*run.engine, run.host, out, positions, 3);
  EXPECT_EQ(r.records, 5);
  EXPECT_TRUE(ReadFile(out) == m.Concat({9, 10, 11, 2, 3}));
  // Every record met is shown; the main window draws those of its camera.
  EXPECT_EQ(run.host.presented, 2);
}

TEST(RecordingExport, ClipsEndAtTheEndOfTheSourceAndOnStop) {
  const Mixed m = MakeMixed(20);
  const std::int64_t positions[] = {m.records[18].offset, m.records[0].offset};
  {
    Player run(m);
    const std::string out = TempFile("clips_end.wq");
    EXPECT_FALSE(ExportRecordingClips(*run.engine, run.host, out, positions, 100).stopped);
    // The first clip runs out at the end of the source; the second is whole.
    EXPECT_TRUE(ReadFile(out) == m.Concat(Join(Seq(18, 20), Seq(0, 20))));
  }
  {
    Player run(m);
    // A Stop left over from before does not count: the export clears it.
    run.engine->Stop();
    run.host.stop_after = 2;
    const std::string out = TempFile("clips_stop.wq");
    EXPECT_TRUE(ExportRecordingClips(*run.engine, run.host, out, positions, 100).stopped);
    // Stop inside the second read step ends the clip and the clips after it.
    EXPECT_TRUE(ReadFile(out) == m.Concat({18, 19}));
  }
}

TEST(RecordingExport, ExtensionRule) {
  const struct {
    const char* chosen;
    const char* extension;
    const char* written;
  } cases[] = {
      {"cut", ".wq", "cut.wq"},
      {"cut.wq", ".wq", "cut.wq"},
      {"cut.WQ", ".wq", "cut.WQ.wq"},
      {"cut.wq.bak", ".wq", "cut.wq.bak.wq"},
      {"2012-03-07 14-05-09", ".wq", "2012-03-07 14-05-09.wq"},
      {"/media/card.d/cut", ".wq", "/media/card.d/cut.wq"},
      {"/media/card.d/cut.wq", ".wq", "/media/card.d/cut.wq"},
      {"track.GPX", ".gpx", "track.GPX.gpx"},
      {"clips.xml", ".xml", "clips.xml"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithExportExtension(c.chosen, c.extension), c.written) << c.chosen;
}

// A generated recording with invalid Units between its records, on disk.
std::string SampleOnDisk(const std::string& name, int cameras, bool unpacked) {
  SampleOptions o;
  o.cameras = cameras;
  o.seconds = 4;
  o.gaps = true;
  o.unpacked = unpacked;
  MemorySampleSink sink;
  GenerateSample(o, sink);
  const std::string path = TempFile(name);
  WriteFile(path, sink.Bytes());
  return path;
}

struct WalkedRecord {
  std::int32_t unit;
  std::uint32_t counter;
  int channel;
  auto operator<=>(const WalkedRecord&) const = default;
};

std::vector<WalkedRecord> Walked(const std::string& path) {
  RecordingSource source;
  source.Open(path, false);
  std::vector<WalkedRecord> v;
  WalkFrames(source, [&](std::int32_t unit, RecordingSource& s) {
    v.push_back({unit, s.Header().FrameCounter(), s.Header().ChannelIndex()});
    return true;
  });
  return v;
}

TEST(RecordingExport, CutRecordingPlaysAgainAndLeavesTheSourceAlone) {
  for (const bool unpacked : {false, true}) {
    const std::string in = SampleOnDisk(unpacked ? "sample_u.wq" : "sample_p.wq", 3, unpacked);
    const auto before = ReadFile(in);
    const std::vector<WalkedRecord> all = Walked(in);
    ASSERT_GT(all.size(), 20u);

    RecordingSource source;
    source.Open(in, false);
    CountingHost host;
    PlaybackEngine engine(source, host);
    engine.OnSourceOpened();
    engine.SetMainLayout(CameraLayout::Channel3);
    const std::string out = TempFile("cut.wq");
    const std::int32_t start = all[5].unit, end = all[all.size() - 5].unit;
    ExportRecordingBlock(engine, host, out, start, end);
    source.Close();

    // The cut is a recording of camera 3's records of the block, one after
    // another without gaps.
    std::vector<std::uint32_t> expected;
    for (const auto& r : all)
      if (r.unit >= start && r.unit < end && r.channel == 2) expected.push_back(r.counter);
    const std::vector<WalkedRecord> cut = Walked(out);
    std::vector<std::uint32_t> counters;
    std::int32_t next_unit = 0;
    for (const auto& r : cut) {
      counters.push_back(r.counter);
      EXPECT_EQ(r.unit, next_unit);
      next_unit = r.unit + 3;  // colour records
    }
    EXPECT_EQ(counters, expected) << (unpacked ? "unpacked" : "packed");
    EXPECT_EQ(static_cast<std::int64_t>(ReadFile(out).size()),
              static_cast<std::int64_t>(expected.size()) * RecordBytes(true, unpacked));
    EXPECT_TRUE(ReadFile(in) == before);
  }
}

TEST(RecordingExport, RefusesToWriteOverTheOpenRecording) {
  const std::string in = SampleOnDisk("self.wq", 1, false);
  const auto before = ReadFile(in);
  const std::string link = TempFile("self_link.wq");
  ASSERT_EQ(::symlink(in.c_str(), link.c_str()), 0);
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);

  RecordingSource source;
  source.Open(in, false);
  CountingHost host;
  PlaybackEngine engine(source, host);
  engine.OnSourceOpened();
  const std::int64_t positions[] = {0};
  const std::string dotted = in.substr(0, in.rfind('/')) + "/./" + in.substr(in.rfind('/') + 1);
  for (const std::string& target : {in, link, dotted}) {
    try {
      ExportRecordingBlock(engine, host, target, 0, 0);
      ADD_FAILURE() << "wrote over " << target;
    } catch (const ExportFileError& e) {
      EXPECT_EQ(e.path, target);
      EXPECT_NE(std::string(e.what()).find("open recording"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ExportRecordingClips(engine, host, target, positions, 5), ExportFileError);
    EXPECT_TRUE(ReadFile(in) == before) << target;
  }
  std::remove(link.c_str());
}

TEST(RecordingExport, FileThatCannotBeCreatedIsAnError) {
  const Mixed m = MakeMixed(4);
  Player run(m);
  const std::string out = TempFile("no_such_folder") + "/cut.wq";
  try {
    ExportRecordingBlock(*run.engine, run.host, out, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (const ExportFileError& e) {
    EXPECT_NE(std::string(e.what()).find(out), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
  }
  // Nothing was read either.
  EXPECT_EQ(run.host.pumps, 0);
}

}  // namespace
}  // namespace wq
