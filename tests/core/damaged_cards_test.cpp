// Damaged cards, as a standing test: every damaged recording of the table is
// opened as the program opens a file, stepped through both ways, searched for
// its newest clip and for clips, and exported to every block format (.wq,
// GPX, raw AVI, the clip list as a spreadsheet) and as .wq clips. Nothing may
// crash or raise, the file read is never written, the passes go on past what
// they cannot read, what is written is whole and made of the input's own
// records and positions, and every text shown for a frame is valid UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "avi_test_support.h"
#include "core/clips/clip_index.h"
#include "core/clips/search_pass.h"
#include "core/clips/search_settings.h"
#include "core/export/avi_export.h"
#include "core/export/gpx_export.h"
#include "core/export/recording_export.h"
#include "core/export/track_settings.h"
#include "core/export/track_spacing.h"
#include "core/export/xml_clip_rows.h"
#include "core/export/xml_spreadsheet.h"
#include "core/player/playback_engine.h"
#include "core/player/presentation.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"
#include "core/sample/sample_generator.h"
#include "damaged_checks.h"
#include "damaged_recordings.h"
#include "fake_host.h"
#include "md5.h"

namespace wq {
namespace {

std::string Temp(const std::string& name) {
  return std::string(::testing::TempDir()) + "/damaged_" + std::to_string(::getpid()) + "_" + name;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string FileMd5(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  return wqtest::Md5Hex(bytes.data(), bytes.size());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

// The program's windows without windows: the main window's presentation with
// its titles and status box, rebuilt for every frame shown, and the picture
// area the AVI export sizes.
class Windows : public test::StubHost, public AviExportHost {
 public:
  void PresentMain() override {
    presentation.DrawFrame(engine->Picture(), engine->PictureHeader(), settings, width, height,
                           nullptr);
    const FrameInfo& info = presentation.ShowFrameInfo(engine->PictureHeader(), settings);
    for (int i = 0; i < info.count; ++i)
      NoteText(info.lines[static_cast<std::size_t>(i)]);
    for (const std::string* text :
         {&presentation.CameraText(), &presentation.TitleLine(), &presentation.DistanceLine(),
          &presentation.PositionText(), &presentation.AzimuthText(), &presentation.CounterLine()})
      NoteText(*text);
    StubHost::PresentMain();
  }
  void SetPictureArea(int w, int h) override {
    width = w;
    height = h;
  }
  ConstPictureView MainPicture() const override { return presentation.Picture(); }
  void Warn(std::string_view) override {}
  void ShowError(std::string_view text) override { errors.emplace_back(text); }

  void NoteText(const std::string& text) {
    if (!test::ValidUtf8(text) && bad_text.empty()) bad_text = text;
  }

  Presentation presentation;
  PresentationSettings settings;
  int width = 340, height = 255;
  std::string bad_text;  // the first text shown that is not UTF-8
  std::vector<std::string> errors;
};

class DamagedCards : public ::testing::TestWithParam<test::DamagedRecording> {
 protected:
  void TearDown() override {
    for (const std::string& path : {input, wq_out, clips_out, gpx_out, avi_out, xml_out})
      std::remove(path.c_str());
  }
  std::string input = Temp("input.wq");
  std::string wq_out = Temp("block.wq"), clips_out = Temp("clips.wq"), gpx_out = Temp("track.gpx"),
              avi_out = Temp("video.avi"), xml_out = Temp("clips.xml");
};

TEST_P(DamagedCards, EveryPassGoesOnAndWritesOnlyWhatItRead) {
  const std::vector<std::uint8_t>& bytes = GetParam().bytes;
  WriteBytes(input, bytes);
  const std::string before = FileMd5(input);

  RecordingSource source;
  Windows w;
  PlaybackEngine engine(source, w);
  w.engine = &engine;
  source.Open(input, false);
  engine.OnSourceOpened();
  ASSERT_EQ(source.IsOpen(), !bytes.empty());
  const bool unpacked = source.Unpacked();
  const std::int64_t unit = source.UnitSize();
  const std::int64_t whole_units = source.SizeInUnits();
  const std::vector<test::RecordPlace> records = test::WalkRecords(bytes, unpacked);
  const auto whole = [&](const test::RecordPlace& r) {
    return r.offset + r.bytes <= static_cast<std::int64_t>(bytes.size());
  };

  // Stepping forward once round the recording and back a little way.
  for (std::int64_t i = 0; i < whole_units + 3; ++i) engine.StepForward();
  for (int i = 0; i < 8; ++i) engine.StepBack();
  EXPECT_LE(engine.Bar().position, engine.Bar().maximum);

  // The newest clip: with fewer Units than samples every whole Unit is
  // sampled, so the greatest counter of any valid header is found. (A source
  // of fewer than three whole Units has its three sampled Units reach into
  // the piece of a Unit at its end, which this count leaves out.)
  std::optional<std::uint32_t> newest;
  for (std::int64_t u = 0; u < whole_units; ++u) {
    FrameHeader h;
    if (CheckFrameHeader(bytes.data() + u * unit, h))
      newest = std::max(newest.value_or(0), h.FrameCounter());
  }
  const LastClipOutcome last = LastClip(engine, w);
  EXPECT_EQ(last.ran, source.IsOpen());
  EXPECT_EQ(last.found, newest.has_value());
  if (newest && last.found && whole_units >= kLastClipSampleUnits) {
    EXPECT_EQ(last.counter, *newest);
  }

  // A search of every frame (Step 1) walks to the end, past every damage,
  // and keeps only frames that exist.
  SearchSettings search;
  search.FillBySpeedCamera = true;
  search.Step = 1;
  ClipIndex index;
  const SearchOutcome searched = SearchPass(engine, w, search, index);
  EXPECT_EQ(searched.ran, source.IsOpen());
  EXPECT_FALSE(searched.stopped);
  for (const TAItem& clip : index) {
    ASSERT_EQ(clip.Position % unit, 0);
    // A clip may start in the piece of a Unit at the end: its header sectors
    // are checked as far as the file holds them.
    std::vector<std::uint8_t> first(kHeaderSectors * kSectorSize);
    const auto held = std::min<std::int64_t>(static_cast<std::int64_t>(first.size()),
                                             static_cast<std::int64_t>(bytes.size()) - clip.Position);
    ASSERT_GT(held, 0);
    std::copy_n(bytes.begin() + clip.Position, held, first.begin());
    FrameHeader h;
    ASSERT_TRUE(CheckFrameHeader(first.data(), h)) << clip.Position;
  }
  // It went on past the damage: the last record stepping meets whose date
  // exists is kept (or one in the piece of a Unit behind it).
  const auto last_dated = std::find_if(records.rbegin(), records.rend(), [&](const auto& r) {
    FrameHeader h;
    h.Gather(bytes.data() + r.offset);
    try {
      h.ExtractDateTime();
      return true;
    } catch (const InvalidDateError&) {
      return false;
    }
  });
  if (last_dated != records.rend()) {
    ASSERT_FALSE(index.empty());
    EXPECT_GE(index.back().Position, last_dated->offset);
  }
  // By date and time too, over all dates: a frame whose day does not exist
  // is passed over and counted by both modes, never the end of the pass.
  SearchSettings by_date = search;
  by_date.FillBySpeedCamera = false;
  by_date.FillByDateTime = true;
  ClipIndex dated;
  const SearchOutcome searched_by_date = SearchPass(engine, w, by_date, dated);
  EXPECT_FALSE(searched_by_date.stopped);
  EXPECT_EQ(dated.size(), index.size());
  EXPECT_EQ(searched_by_date.undated, searched.undated);

  // The block exports over the whole recording.
  const RecordingExportResult cut = ExportRecordingBlock(engine, w, wq_out, 0, 0);
  const std::vector<std::uint8_t> cut_bytes = ReadBytes(wq_out);
  EXPECT_EQ(static_cast<std::int64_t>(cut_bytes.size()), cut.bytes);
  EXPECT_EQ(test::ExportedRecordsProblem(cut_bytes.data(), cut_bytes.size(), bytes.data(),
                                         bytes.size(), unpacked),
            "");
  // It went on past the damage: the last whole record forward stepping
  // meets is the last one written.
  const auto last_whole = std::find_if(records.rbegin(), records.rend(), whole);
  if (last_whole != records.rend()) {
    ASSERT_GE(cut_bytes.size(), static_cast<std::size_t>(last_whole->bytes));
    EXPECT_TRUE(std::equal(cut_bytes.end() - last_whole->bytes, cut_bytes.end(),
                           bytes.begin() + last_whole->offset));
  }
  std::vector<std::int64_t> positions;
  for (const TAItem& clip : index) positions.push_back(clip.Position);
  const RecordingExportResult clips = ExportRecordingClips(engine, w, clips_out, positions, 2);
  const std::vector<std::uint8_t> clip_bytes = ReadBytes(clips_out);
  EXPECT_EQ(static_cast<std::int64_t>(clip_bytes.size()), clips.bytes);
  EXPECT_EQ(test::ExportedRecordsProblem(clip_bytes.data(), clip_bytes.size(), bytes.data(),
                                         bytes.size(), unpacked),
            "");

  TrackSettings track;
  track.ComputeIntervals();
  TrackSpacing spacing;
  const GpxExportResult gpx = ExportGpxBlock(engine, w, track, spacing, gpx_out, 0, 0);
  EXPECT_FALSE(gpx.stopped);
  EXPECT_EQ(test::GpxProblem(ReadText(gpx_out)), "");

  AviExportSettings avi;
  avi.property.file_name = avi_out;
  avi.property.width = 64;
  avi.property.height = 48;
  avi.property.pixel_format = AviPixelFormat::Bits24;
  avi.show_compressor_dialog = false;
  const AviExportResult video = ExportBlockAvi(engine, w, w, avi);
  EXPECT_EQ(video.error, 0u) << video.error_text;
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
  if (source.IsOpen()) {
    ASSERT_TRUE(video.ready);
    const avitest::AviLayout layout = avitest::WalkAvi(avitest::FileBytes(avi_out));
    EXPECT_TRUE(layout.problems.empty()) << layout.problems.front();
    ASSERT_EQ(layout.riffs.size(), 1u);
    EXPECT_EQ(static_cast<int>(layout.riffs[0].frames.size()), video.frames);
  }

  std::vector<std::int64_t> rows(index.size());
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::int64_t>(i);
  ExportXmlSpreadsheet(xml_out, ClipXmlRows(index, rows), spacing, &source);
  const std::string sheet = ReadText(xml_out);
  EXPECT_EQ(test::XmlProblem(sheet), "");
  EXPECT_TRUE(test::ValidUtf8(sheet));

  EXPECT_EQ(w.bad_text, "") << "a text shown for a frame is not UTF-8";
  EXPECT_EQ(FileMd5(input), before) << "the recording read was changed";
}

// A card pulled while it is open: the size measured at opening promises
// more than the file holds by the time the passes read it. Every pass ends
// at the real end without raising, and what is exported is still only the
// card's own records, in files that are whole.
TEST_F(DamagedCards, ACardThatShrinksWhileOpenIsReadAsFarAsItGoes) {
  SampleOptions options;
  options.cameras = 2;
  options.seconds = 3;
  options.fps = 2;
  MemorySampleSink sink;
  GenerateSample(options, sink);
  WriteBytes(input, sink.Bytes());

  RecordingSource source;
  Windows w;
  PlaybackEngine engine(source, w);
  w.engine = &engine;
  source.Open(input, false);
  engine.OnSourceOpened();
  ASSERT_TRUE(source.IsOpen());
  // Cut inside a record, a little way into its second Unit.
  const auto left = static_cast<std::uintmax_t>(sink.Bytes().size() * 2 / 5 / kSectorSize *
                                                kSectorSize);
  std::filesystem::resize_file(input, left);
  const std::vector<std::uint8_t> bytes = ReadBytes(input);

  for (std::int64_t i = 0; i < source.SizeInUnits() + 3; ++i) engine.StepForward();
  for (int i = 0; i < 4; ++i) engine.StepBack();
  EXPECT_TRUE(LastClip(engine, w).found);
  SearchSettings search;
  search.FillBySpeedCamera = true;
  search.Step = 1;
  ClipIndex index;
  EXPECT_FALSE(SearchPass(engine, w, search, index).stopped);
  EXPECT_FALSE(index.empty());

  const RecordingExportResult cut = ExportRecordingBlock(engine, w, wq_out, 0, 0);
  const std::vector<std::uint8_t> cut_bytes = ReadBytes(wq_out);
  EXPECT_GT(cut.records, 0);
  EXPECT_EQ(static_cast<std::int64_t>(cut_bytes.size()), cut.bytes);
  EXPECT_EQ(test::ExportedRecordsProblem(cut_bytes.data(), cut_bytes.size(), bytes.data(),
                                         bytes.size(), source.Unpacked()),
            "");
  TrackSettings track;
  track.ComputeIntervals();
  TrackSpacing spacing;
  ExportGpxBlock(engine, w, track, spacing, gpx_out, 0, 0);
  EXPECT_EQ(test::GpxProblem(ReadText(gpx_out)), "");

  AviExportSettings avi;
  avi.property.file_name = avi_out;
  avi.property.width = 64;
  avi.property.height = 48;
  avi.show_compressor_dialog = false;
  const AviExportResult video = ExportBlockAvi(engine, w, w, avi);
  ASSERT_TRUE(video.ready) << video.error_text;
  const avitest::AviLayout layout = avitest::WalkAvi(avitest::FileBytes(avi_out));
  EXPECT_TRUE(layout.problems.empty()) << layout.problems.front();
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedCards, ::testing::ValuesIn(test::MakeDamagedRecordings()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace wq
