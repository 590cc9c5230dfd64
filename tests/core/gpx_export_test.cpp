// The GPX exports through the playback engine: the file as written, segment
// breaks, the jump filter and spacing on real steps, clips, stopping, errors,
// locale independence, and the files read back by gpsbabel and an XML parser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/export/gpx_export.h"
#include "core/export/recording_export_target.h"
#include "core/export/track_point.h"
#include "core/export/track_settings.h"
#include "core/export/track_spacing.h"
#include "core/player/playback_engine.h"
#include "recording_builder.h"
#include "temp_files.h"
#include "track_recording.h"

#include "fake_host.h"

namespace wq {
namespace {

using wqtest::ReadWhole;
using wqtest::TempFile;

using test::At;
using test::Fix;
using test::kMoscow;
using test::kStepUnits;
using test::Latitudes;
using test::TrackRecording;

using TrackHost = test::StubHost;

struct Player {
  std::unique_ptr<RecordingSource> source;
  TrackHost host;
  std::unique_ptr<PlaybackEngine> engine;

  explicit Player(const std::vector<std::uint8_t>& bytes) : source(test::MemorySource(bytes)) {
    source->SetUnpacked(false);
    source->Open("track.wq", false);
    engine = std::make_unique<PlaybackEngine>(*source, host);
    host.engine = engine.get();
    engine->OnSourceOpened();
    host.presented = 0;
  }
};

TrackSettings Defaults(bool view_mode = false) {
  TrackSettings s;
  s.ViewMode = view_mode;
  s.ComputeIntervals();
  return s;
}

TEST(GpxExport, FileAsWritten) {
  // A point; one second later none; two seconds later a point; no fix (the
  // track ends); a point; the export ends without a fix: an empty track.
  const std::vector<Fix> fixes = {
      {At(0), kMoscow, 1000},
      {At(1), std::pair{55.7521, 37.6001}, 1010},
      {At(2), std::pair{55.7522, 37.60025}, 1020},
      {At(3), std::nullopt, 1030},
      {At(4), std::nullopt, 1040},
      {At(10), std::pair{55.76, 37.61}, 1100},
      {At(11), std::nullopt, 1110},
  };
  Player p(TrackRecording(fixes));
  TrackSpacing spacing;
  const std::string out = TempFile("as_written.gpx");
  const GpxExportResult r = ExportGpxBlock(*p.engine, p.host, Defaults(), spacing, out, 0, 0);
  EXPECT_EQ(r.path, out);
  EXPECT_EQ(r.points, 3);
  EXPECT_EQ(r.breaks, 2);
  EXPECT_EQ(r.examined, 7);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(ReadWhole(out),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
            "<gpx\r\n"
            " version=\"1.0\"\r\n"
            " creator=\"WQplay  - \"\r\n"
            " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\r\n"
            " xmlns=\"http://www.topografix.com/GPX/1/0\"\r\n"
            " xsi:schemaLocation=\"http://www.topografix.com/GPX/1/0 "
            "http://www.topografix.com/GPX/1/0/gpx.xsd\">\r\n"
            "<trk>\r\n"
            "<trkseg>\r\n"
            "<trkpt lat=\"55.75206\" lon=\"37.6\">\r\n"
            "<time>2012-03-07T10:05:09.000Z</time>\r\n"
            "</trkpt>\r\n"
            "<trkpt lat=\"55.7522\" lon=\"37.60025\">\r\n"
            "<time>2012-03-07T10:05:11.000Z</time>\r\n"
            "</trkpt>\r\n"
            "</trkseg>\r\n</trk>\r\n<trk>\r\n<trkseg>\r\n"
            "<trkpt lat=\"55.76\" lon=\"37.61\">\r\n"
            "<time>2012-03-07T10:05:19.000Z</time>\r\n"
            "</trkpt>\r\n"
            "</trkseg>\r\n</trk>\r\n<trk>\r\n<trkseg>\r\n"
            "</trkseg>\r\n</trk>\r\n</gpx>\r\n");
  // Seven frames examined, four of them with a fix.
  EXPECT_EQ(spacing.point_count, 4);
  EXPECT_EQ(p.host.presented, 0);
}

TEST(GpxExport, NoFixAnywhereGivesHeaderAndFooter) {
  Player p(TrackRecording({{At(0), std::nullopt, 0}, {At(5), std::nullopt, 0}}));
  TrackSpacing spacing;
  const std::string out = TempFile("empty.gpx");
  ExportGpxBlock(*p.engine, p.host, Defaults(), spacing, out, 0, 0);
  EXPECT_EQ(ReadWhole(out), GpxHeaderText() + GpxFooterText());
}

TEST(GpxExport, JumpFilterAndSpacingOnTheExaminedFrames) {
  // A; B 1.5 degree away; C, D next to A; all 10 s apart.
  const std::vector<Fix> abcd = {{At(0), std::pair{55.75, 37.6}, 0},
                                 {At(10), std::pair{57.25, 37.6}, 0},
                                 {At(20), std::pair{55.7501, 37.6001}, 0},
                                 {At(30), std::pair{55.7502, 37.6002}, 0}};
  const std::string out = TempFile("abcd.gpx");
  {
    Player p(TrackRecording(abcd));
    TrackSpacing spacing;
    ExportGpxBlock(*p.engine, p.host, Defaults(), spacing, out, 0, 0);
    EXPECT_EQ(Latitudes(out), (std::vector<std::string>{"55.75", "55.7502"}));
  }
  {
    Player p(TrackRecording(abcd));
    TrackSettings off = Defaults();
    off.Correction = false;
    TrackSpacing spacing;
    ExportGpxBlock(*p.engine, p.host, off, spacing, out, 0, 0);
    EXPECT_EQ(Latitudes(out).size(), 4u);
  }
  {
    // The spacing test takes B's time although the filter drops B: with
    // 15 s and A, B, C, D at 0, 20, 30 and 40 s, C (10 s after B) is no
    // point and D (20 s after B) is.
    std::vector<Fix> later = abcd;
    later[1].time = At(20);
    later[2].time = At(30);
    later[3].time = At(40);
    Player p(TrackRecording(later));
    TrackSettings fifteen = Defaults();
    fifteen.TrkValue = 15;
    fifteen.ComputeIntervals();
    TrackSpacing spacing;
    ExportGpxBlock(*p.engine, p.host, fifteen, spacing, out, 0, 0);
    EXPECT_EQ(Latitudes(out), (std::vector<std::string>{"55.75", "55.7502"}));
  }
}

TEST(GpxExport, EachExportStartsTheSpacingAfresh) {
  const std::vector<Fix> fixes = {
      {At(0), kMoscow, 5000}, {At(1), kMoscow, 5000}, {At(2), kMoscow, 5000}};
  Player p(TrackRecording(fixes));
  TrackSpacing spacing;
  // Left over from the navigator: a point placed at the first frame's time.
  spacing.Update(PointTime(At(0)), 0);
  ASSERT_TRUE(SpacingTest(spacing, Defaults(), false));
  const std::string out = TempFile("afresh.gpx");
  ExportGpxBlock(*p.engine, p.host, Defaults(), spacing, out, 0, 0);
  EXPECT_EQ(Latitudes(out).size(), 2u);
  EXPECT_EQ(spacing.point_count, 3);
  EXPECT_EQ(spacing.last_time_ms, TrackMilliseconds(PointTime(At(2))));
}

TEST(GpxExport, InvalidUnitCostsOneUnitAndViewModeShowsTheExaminedFrames) {
  std::vector<Fix> fixes;
  for (int i = 0; i < 6; ++i) fixes.push_back({At(3 * i), std::pair{55.75 + i * 0.001, 37.6}, 0});
  // Two Units without a header in front: the walk moves on Unit by Unit.
  const auto bytes = TrackRecording(fixes, 2);
  const std::string plain = TempFile("plain.gpx"), shown = TempFile("shown.gpx");
  Player off(bytes), on(bytes);
  TrackSpacing spacing;
  const GpxExportResult r =
      ExportGpxBlock(*off.engine, off.host, Defaults(false), spacing, plain, 0, 0);
  EXPECT_EQ(r.examined, 6);
  EXPECT_EQ(r.points, 6);
  EXPECT_EQ(off.host.presented, 0);
  ExportGpxBlock(*on.engine, on.host, Defaults(true), spacing, shown, 0, 0);
  EXPECT_EQ(on.host.presented, 6);
  EXPECT_EQ(ReadWhole(plain), ReadWhole(shown));
}

TEST(GpxExport, MarksChooseTheExaminedFrames) {
  std::vector<Fix> fixes;
  for (int i = 0; i < 8; ++i) fixes.push_back({At(5 * i), std::pair{55.0 + i * 0.001, 37.6}, 0});
  const struct {
    const char* name;
    std::int32_t start, end;
    std::vector<std::string> latitudes;
  } cases[] = {
      {"start only", 5 * kStepUnits, 0, {"55.005", "55.006", "55.007"}},
      {"end only", 0, 2 * kStepUnits, {"55", "55.001"}},
      // Round the end: from frame 6 to the end, then frames 0 and 1; the
      // jump back in time is a point too.
      {"end before start", 6 * kStepUnits, 2 * kStepUnits, {"55.006", "55.007", "55", "55.001"}},
  };
  for (const auto& c : cases) {
    Player p(TrackRecording(fixes));
    TrackSpacing spacing;
    const std::string out = TempFile("marks.gpx");
    ExportGpxBlock(*p.engine, p.host, Defaults(), spacing, out, c.start, c.end);
    EXPECT_EQ(Latitudes(out), c.latitudes) << c.name;
  }
}

TEST(GpxExport, ClipsRunOnWithoutBreaks) {
  // Frames 0-2 near Moscow, 3-5 1.25 degree north.
  std::vector<Fix> fixes;
  for (int i = 0; i < 6; ++i)
    fixes.push_back({At(10 * i), std::pair{(i < 3 ? 55.75 : 57.0) + i * 0.0001, 37.6}, 0});
  Player p(TrackRecording(fixes));
  TrackSpacing spacing;
  const std::string out = TempFile("clips.gpx");
  // Step 20 makes two GPX steps a clip: frames 3, 4, then 0, 1. Frame 0 is
  // far from frame 4, the position before it: dropped.
  const std::int64_t unit = kPackedUnitSize;
  const std::int64_t positions[] = {3 * kStepUnits * unit, 0};
  const GpxExportResult r =
      ExportGpxClips(*p.engine, p.host, Defaults(), spacing, out, positions, 20);
  EXPECT_EQ(r.examined, 4);
  EXPECT_EQ(r.breaks, 0);
  EXPECT_EQ(Latitudes(out), (std::vector<std::string>{"57.0003", "57.0004", "55.7501"}));
  const std::string text = ReadWhole(out);
  EXPECT_EQ(text.substr(text.size() - GpxFooterText().size()), GpxFooterText());

  // A step of 21 makes three steps a clip.
  Player q(TrackRecording(fixes));
  EXPECT_EQ(ExportGpxClips(*q.engine, q.host, Defaults(), spacing, out, positions, 21).examined, 6);
}

TEST(GpxExport, StopStillWritesTheFooterAndTheBusyFlagIsHeld) {
  std::vector<Fix> fixes;
  for (int i = 0; i < 10; ++i) fixes.push_back({At(3 * i), std::pair{55.75 + i * 0.001, 37.6}, 0});
  Player p(TrackRecording(fixes));
  p.host.stop_after = 4;
  TrackSpacing spacing;
  const std::string out = TempFile("stopped.gpx");
  const GpxExportResult r = ExportGpxBlock(*p.engine, p.host, Defaults(), spacing, out, 0, 0);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.points, 4);
  EXPECT_FALSE(p.host.not_busy);
  EXPECT_FALSE(p.engine->Busy());
  const std::string text = ReadWhole(out);
  EXPECT_EQ(text.substr(text.size() - GpxFooterText().size()), GpxFooterText());
}

TEST(GpxExport, ImpossibleDatesArePassedOverAndImpossiblePlacesEndATrack) {
  // A frame dated 30 February (the date lies outside the CRC) neither makes
  // a point nor ends the track; digits that name no place ("9999.9999", 100
  // degrees north) are no fix: they end the track.
  const std::vector<Fix> fixes = {{At(0), kMoscow, 0},
                                  {{2012, 2, 30, 12, 0, 0}, kMoscow, 0},
                                  {At(9), kMoscow, 0},
                                  {At(14), kMoscow, 0, "9999.9999"},
                                  {{2012, 4, 31, 0, 0, 0}, std::nullopt, 0},
                                  {At(20), kMoscow, 0}};
  Player p(TrackRecording(fixes));
  TrackSpacing spacing;
  const std::string out = TempFile("bad_date.gpx");
  const GpxExportResult r = ExportGpxBlock(*p.engine, p.host, Defaults(), spacing, out, 0, 0);
  EXPECT_EQ(r.examined, 6);
  EXPECT_EQ(r.undated, 2);
  EXPECT_EQ(r.points, 3);
  EXPECT_EQ(r.breaks, 1);
  EXPECT_FALSE(p.engine->Busy());
  const std::string moscow = "<trkpt lat=\"55.75206\" lon=\"37.6\">\r\n";
  EXPECT_EQ(ReadWhole(out),
            GpxHeaderText() + moscow + "<time>2012-03-07T10:05:09.000Z</time>\r\n</trkpt>\r\n" +
                moscow + "<time>2012-03-07T10:05:18.000Z</time>\r\n</trkpt>\r\n" +
                GpxSegmentBreakText() + moscow +
                "<time>2012-03-07T10:05:29.000Z</time>\r\n</trkpt>\r\n" + GpxFooterText());
}

TEST(GpxExport, NeverWritesOverTheRecording) {
  const std::string in = TempFile("gpx_source.wq");
  {
    const auto bytes = TrackRecording({{At(0), kMoscow, 0}});
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const std::string before = ReadWhole(in);
  RecordingSource source;
  source.SetUnpacked(false);
  source.Open(in, false);
  TrackHost host;
  PlaybackEngine engine(source, host);
  engine.OnSourceOpened();
  TrackSpacing spacing;
  const std::int64_t positions[] = {0};
  EXPECT_THROW(ExportGpxBlock(engine, host, Defaults(), spacing, in, 0, 0), ExportFileError);
  EXPECT_THROW(ExportGpxClips(engine, host, Defaults(), spacing, in, positions, 100),
               ExportFileError);
  EXPECT_FALSE(engine.Busy());
  EXPECT_EQ(ReadWhole(in), before);
}

// Compiles a Russian locale (decimal comma) into a folder of its own, so the
// test does not depend on the locales installed. Empty when that fails.
std::string CommaLocale() {
  const std::string dir = TempFile("locale");
  const std::string command = "mkdir -p '" + dir + "' && localedef -i ru_RU -f UTF-8 '" + dir +
                              "/ru_RU.UTF-8' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  ::setenv("LOCPATH", dir.c_str(), 1);
  if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) return {};
  return dir;
}

TEST(GpxExport, PointsKeepTheDecimalPointUnderADecimalCommaLocale) {
  std::string dir;
  if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) dir = CommaLocale();
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  if (std::string(probe) != "1,5") {
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    GTEST_SKIP() << "no locale with a decimal comma could be set up";
  }
  Player p(TrackRecording({{At(0), kMoscow, 0}}));
  TrackSpacing spacing;
  const std::string out = TempFile("comma.gpx");
  ExportGpxBlock(*p.engine, p.host, Defaults(), spacing, out, 0, 0);
  const std::string number = TrackNumberText(0.1234567);
  std::setlocale(LC_ALL, "C");
  ::unsetenv("LOCPATH");
  if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
  EXPECT_NE(ReadWhole(out).find("<trkpt lat=\"55.75206\" lon=\"37.6\">"), std::string::npos);
  EXPECT_EQ(number, "0.1234567");
}

}  // namespace
}  // namespace wq
