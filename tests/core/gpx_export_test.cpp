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

#include "export/gpx_export.h"
#include "export/recording_export_target.h"
#include "export/track_point.h"
#include "export/track_settings.h"
#include "export/track_spacing.h"
#include "player/playback_engine.h"
#include "recording_builder.h"
#include "wqtool_runner.h"

#include "fake_host.h"

namespace wq {
namespace {

using wqtest::ReadWhole;
using wqtest::RunWqtool;
using wqtest::TempFile;

using TrackHost = test::StepHost;

// One examined frame: its clock, its fix (none: blanks) and its odometer;
// `latitude_chars`, when given, replaces the latitude's nine characters.
struct Fix {
  DateTime time;
  std::optional<std::pair<double, double>> at;
  std::uint32_t distance = 0;
  const char* latitude_chars = nullptr;
};

constexpr int kStepUnits = 22;  // 11 monochrome records

// Erased Units (`leading_junk_units`) and then, for each fix, a stretch
// headed by the examined frame. Each examined frame heads a stretch of 11 monochrome records; only its
// first Unit carries a header, since the export skips the other ten unread.
std::vector<std::uint8_t> TrackRecording(const std::vector<Fix>& fixes, int leading_junk_units = 0) {
  const std::int64_t unit = kPackedUnitSize;
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>((leading_junk_units + kStepUnits * static_cast<std::int64_t>(fixes.size())) * unit), 0);
  // Erased Units in front.
  std::fill_n(bytes.begin(), leading_junk_units * unit, 0xFF);
  for (std::size_t i = 0; i < fixes.size(); ++i) {
    FrameHeader h = test::MakeHeader(0x00, 5, static_cast<std::uint32_t>(i));
    h.SetDateTime(fixes[i].time);
    if (fixes[i].at) h.SetGps(fixes[i].at->first, fixes[i].at->second);
    else h.SetGpsChars("         ", "          ");
    if (fixes[i].latitude_chars) std::copy_n(fixes[i].latitude_chars, 9, h.bytes().begin() + 22);
    h.SetDistance(fixes[i].distance);
    test::PutHeader(bytes, (leading_junk_units + kStepUnits * static_cast<std::int64_t>(i)) * unit, h);
  }
  return bytes;
}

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

DateTime At(int seconds) { return AddSeconds({2012, 3, 7, 14, 5, 9}, seconds); }

const std::pair<double, double> kMoscow{55.752057, 37.6};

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

// The latitudes of the points written, in order.
std::vector<std::string> Latitudes(const std::string& path) {
  std::vector<std::string> v;
  const std::string text = ReadWhole(path);
  for (std::size_t at = text.find("lat=\""); at != std::string::npos; at = text.find("lat=\"", at + 1))
    v.push_back(text.substr(at + 5, text.find('"', at + 5) - at - 5));
  return v;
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
  const std::vector<Fix> fixes = {{At(0), kMoscow, 5000}, {At(1), kMoscow, 5000}, {At(2), kMoscow, 5000}};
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
  const GpxExportResult r = ExportGpxBlock(*off.engine, off.host, Defaults(false), spacing, plain, 0, 0);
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
  for (int i = 0; i < 6; ++i) fixes.push_back({At(10 * i), std::pair{(i < 3 ? 55.75 : 57.0) + i * 0.0001, 37.6}, 0});
  Player p(TrackRecording(fixes));
  TrackSpacing spacing;
  const std::string out = TempFile("clips.gpx");
  // Step 20 makes two GPX steps a clip: frames 3, 4, then 0, 1. Frame 0 is
  // far from frame 4, the position before it: dropped.
  const std::int64_t unit = kPackedUnitSize;
  const std::int64_t positions[] = {3 * kStepUnits * unit, 0};
  const GpxExportResult r = ExportGpxClips(*p.engine, p.host, Defaults(), spacing, out, positions, 20);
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
  EXPECT_EQ(ReadWhole(out), GpxHeaderText() + moscow + "<time>2012-03-07T10:05:09.000Z</time>\r\n</trkpt>\r\n" +
                                moscow + "<time>2012-03-07T10:05:18.000Z</time>\r\n</trkpt>\r\n" +
                                GpxSegmentBreakText() + moscow +
                                "<time>2012-03-07T10:05:29.000Z</time>\r\n</trkpt>\r\n" + GpxFooterText());
}

TEST(GpxExport, NeverWritesOverTheRecording) {
  const std::string in = TempFile("gpx_source.wq");
  {
    const auto bytes = TrackRecording({{At(0), kMoscow, 0}});
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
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
  EXPECT_THROW(ExportGpxClips(engine, host, Defaults(), spacing, in, positions, 100), ExportFileError);
  EXPECT_FALSE(engine.Busy());
  EXPECT_EQ(ReadWhole(in), before);
}

// Compiles a Russian locale (decimal comma) into a folder of its own, so the
// test does not depend on the locales installed. Empty when that fails.
std::string CommaLocale() {
  const std::string dir = TempFile("locale");
  const std::string command =
      "mkdir -p '" + dir + "' && localedef -i ru_RU -f UTF-8 '" + dir + "/ru_RU.UTF-8' >/dev/null 2>&1";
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

// ---- Reading the files back ---------------------------------------------------

bool Have(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The file parsed as XML (GPX 1.0 namespace): "trk N" for each track with N
// points, then "LAT LON TIME" for each of its points.
std::string ParsedByPython(const std::string& gpx) {
  const std::string script = TempFile("parse_gpx.py"), out = TempFile("parsed.txt");
  std::ofstream(script) << "import sys, xml.etree.ElementTree as E\n"
                           "ns = {'g': 'http://www.topografix.com/GPX/1/0'}\n"
                           "root = E.parse(sys.argv[1]).getroot()\n"
                           "for t in root.findall('g:trk', ns):\n"
                           "    segs = t.findall('g:trkseg', ns)\n"
                           "    assert len(segs) == 1\n"
                           "    pts = segs[0].findall('g:trkpt', ns)\n"
                           "    print('trk', len(pts))\n"
                           "    for p in pts:\n"
                           "        print(p.get('lat'), p.get('lon'), p.find('g:time', ns).text)\n";
  const int status = std::system(("python3 '" + script + "' '" + gpx + "' >'" + out + "'").c_str());
  std::string text = status == 0 ? ReadWhole(out) : "python3 failed";
  std::remove(script.c_str());
  std::remove(out.c_str());
  return text;
}

struct Sample {
  std::string path;
  explicit Sample(const std::string& name, const std::string& options) : path(TempFile(name)) {
    const auto r = RunWqtool("generate -o '" + path + "' " + options);
    EXPECT_EQ(r.status, 0) << r.err;
  }
};

TEST(WqtoolGpx, TrackReadBackByAnXmlParserAndGpsbabel) {
  if (!Have("python3")) GTEST_SKIP() << "python3 is not installed";
  const Sample sample("gpx_sample.wq", "--seconds 240 --cameras 2 --fps 5 --seed 3");
  const std::string before = ReadWhole(sample.path);
  const std::string out = TempFile("tool.gpx");
  const auto r = RunWqtool("gpx '" + sample.path + "' -o '" + out + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadWhole(sample.path), before);

  const std::string parsed = ParsedByPython(out);
  std::istringstream lines(parsed);
  std::string word;
  int tracks = 0, points = 0;
  std::vector<std::string> times;
  std::vector<std::pair<std::string, std::string>> positions;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream l(line);
    if (line.rfind("trk ", 0) == 0) {
      ++tracks;
      continue;
    }
    std::string lat, lon, time;
    l >> lat >> lon >> time;
    ASSERT_EQ(time.size(), 24u) << line;
    positions.emplace_back(lat, lon);
    times.push_back(time);
    ++points;
  }
  // The sample's route has stretches without a fix: several tracks.
  EXPECT_GT(tracks, 1) << parsed;
  EXPECT_GT(points, 40) << parsed;
  EXPECT_NE(r.out.find("wrote " + std::to_string(points) + " track points and " + std::to_string(tracks - 1) +
                       " segment breaks"),
            std::string::npos)
      << r.out;
  // 14:05:00 on the frames' clock is 10:05:00 in the track; points of one
  // second spacing are at least two seconds apart.
  EXPECT_GE(times.front(), "2012-03-07T10:05:00.000Z");
  EXPECT_LE(times.back(), "2012-03-07T10:09:01.000Z");
  for (std::size_t i = 1; i < times.size(); ++i) {
    const int a = std::stoi(times[i - 1].substr(14, 2)) * 60 + std::stoi(times[i - 1].substr(17, 2));
    const int b = std::stoi(times[i].substr(14, 2)) * 60 + std::stoi(times[i].substr(17, 2));
    EXPECT_GE(b - a, 2) << times[i - 1] << " " << times[i];
  }

  if (!Have("gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed";
  const std::string csv = TempFile("tool.csv");
  ASSERT_EQ(std::system(("gpsbabel -t -i gpx -f '" + out + "' -o unicsv -F '" + csv + "'").c_str()), 0);
  std::istringstream rows(ReadWhole(csv));
  std::string row;
  std::getline(rows, row);
  EXPECT_EQ(row.substr(0, row.find_last_not_of("\r\n") + 1), "No,Latitude,Longitude,Date,Time");
  std::size_t n = 0;
  for (; std::getline(rows, row); ++n) {
    ASSERT_LT(n, times.size());
    std::vector<std::string> cells;
    std::istringstream c(row);
    for (std::string cell; std::getline(c, cell, ',');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 5u) << row;
    EXPECT_NEAR(std::stod(cells[1]), std::stod(positions[n].first), 1e-6) << row;
    EXPECT_NEAR(std::stod(cells[2]), std::stod(positions[n].second), 1e-6) << row;
    const std::string& t = times[n];
    EXPECT_EQ(cells[3], t.substr(0, 4) + "/" + t.substr(5, 2) + "/" + t.substr(8, 2)) << row;
    EXPECT_EQ(cells[4].substr(0, 8), t.substr(11, 8)) << row;
  }
  EXPECT_EQ(n, times.size());
  std::remove(csv.c_str());
}

TEST(WqtoolGpx, IntervalsAndCorrection) {
  const Sample sample("gpx_opts.wq", "--seconds 120 --cameras 1 --fps 5 --seed 4");
  const std::string out = TempFile("opts.gpx");
  auto points = [&](const std::string& options) {
    const auto r = RunWqtool("gpx '" + sample.path + "' -o '" + out + "' " + options);
    EXPECT_EQ(r.status, 0) << options << ": " << r.err;
    return Latitudes(out).size();
  };
  const std::size_t every_second = points("");
  EXPECT_EQ(points("--interval time:1s --correction 100"), every_second);
  EXPECT_LT(points("--interval time:10s"), every_second / 3);
  EXPECT_EQ(points("--interval time:1h"), 1u);
  // Frames: a point after every 6 examined frames with a fix.
  const std::size_t frames = points("--interval frames:5");
  EXPECT_GT(frames, 0u);
  EXPECT_LT(frames, every_second);
  EXPECT_GT(points("--interval distance:10m"), points("--interval distance:200m"));
  EXPECT_EQ(points("--interval distance:1000km"), 1u);
  // The sample route has no jumps: the filter drops nothing.
  EXPECT_EQ(points("--correction off"), every_second);
}

TEST(WqtoolGpx, UtcOffsetAndFramesPassedOver) {
  const std::string in = TempFile("gpx_offset.wq");
  {
    const auto bytes = TrackRecording({{At(0), kMoscow, 0}, {{2012, 2, 30, 12, 0, 0}, kMoscow, 0}, {At(9), kMoscow, 0}});
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  }
  const std::string out = TempFile("offset.gpx");
  const struct {
    const char* option;
    const char* first_time;  // the frame is at 2012-03-07 14:05:09 by the recorder's clock
  } cases[] = {
      {"", "2012-03-07T10:05:09.000Z"},
      {"--utc-offset 0", "2012-03-07T14:05:09.000Z"},
      {"--utc-offset -3.5", "2012-03-07T17:35:09.000Z"},
      {"--utc-offset +5.5", "2012-03-07T08:35:09.000Z"},
      {"--utc-offset 14", "2012-03-07T00:05:09.000Z"},
  };
  for (const auto& c : cases) {
    const auto r = RunWqtool("gpx '" + in + "' -o '" + out + "' " + c.option);
    ASSERT_EQ(r.status, 0) << c.option << ": " << r.err;
    const std::string text = ReadWhole(out);
    EXPECT_NE(text.find(std::string("<time>") + c.first_time), std::string::npos) << c.option;
    EXPECT_NE(r.err.find("1 frame passed over"), std::string::npos) << r.err;
    EXPECT_EQ(Latitudes(out).size(), 2u) << c.option;
  }
  for (const char* bad : {"14.5", "-12.5", "5.25", "east", ""}) {
    const auto r = RunWqtool("gpx '" + in + "' -o '" + out + "' --utc-offset '" + bad + "'");
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_NE(r.err.find("--utc-offset must be a number of hours from -12 to 14 in steps of 0.5"), std::string::npos)
        << bad << ": " << r.err;
  }
}

TEST(WqtoolGpx, Errors) {
  const Sample sample("gpx_err.wq", "--seconds 2 --cameras 1");
  const std::string out = TempFile("err.gpx");
  const std::string in = "'" + sample.path + "' ";
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {in, "-o OUT.gpx is required"},
      {in + "-o '" + out + "' --interval time:0s", "--interval must be"},
      {in + "-o '" + out + "' --interval time:61", "--interval must be"},
      {in + "-o '" + out + "' --interval time:5d", "--interval must be"},
      {in + "-o '" + out + "' --interval distance:1001m", "--interval must be"},
      {in + "-o '" + out + "' --interval frames:10001", "--interval must be"},
      {in + "-o '" + out + "' --interval speed:5", "--interval must be"},
      {in + "-o '" + out + "' --correction 0", "--correction must be between"},
      {in + "-o '" + out + "' --correction on", "--correction needs a whole number"},
      {in + "-o '" + out + "' --start 999999", "beyond the end of the recording"},
      {in + "-o " + in, "open recording itself"},
  };
  for (const auto& c : cases) {
    const auto r = RunWqtool("gpx " + c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
}

}  // namespace
}  // namespace wq
