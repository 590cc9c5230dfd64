// wqtool gpx on generated samples and a hand-built recording: the track read
// back by an XML parser and gpsbabel, the intervals, the correction and the
// UTC offset, the frames passed over, and the errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "track_recording.h"
#include "wqtool_runner.h"

namespace wq {
namespace {

using test::At;
using test::kMoscow;
using test::Latitudes;
using test::TrackRecording;
using wqtest::ReadWhole;
using wqtest::RunWqtool;
using wqtest::TempFile;

// ---- Reading the files back ---------------------------------------------------

bool Have(const char* program) {
  // Runs `command -v NAME` through the shell with all output discarded, so status 0 means the
  // shell can find the program.
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The file parsed as XML (GPX 1.0 namespace): "trk N" for each track with N
// points, then "LAT LON TIME" for each of its points.
std::string ParsedByPython(const std::string& gpx) {
  // The script file and the output file are both removed before returning, whether python3
  // succeeds or not.
  const std::string script = TempFile("parse_gpx.py"), out = TempFile("parsed.txt");
  // The script asserts one trkseg per trk. A track split into several segments therefore makes
  // python3 exit non-zero, and this function returns "python3 failed" instead of a listing.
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
  // "python3 failed" has no "trk " prefix. It splits into "python3", "failed" and an empty time,
  // so the time-length assertion below fails on it.
  std::string text = status == 0 ? ReadWhole(out) : "python3 failed";
  std::remove(script.c_str());
  std::remove(out.c_str());
  return text;
}

// Generates a recording when constructed. A failing generate is only a non-fatal EXPECT, so the
// test goes on with whatever file exists.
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
  // The recording's bytes are read before and after the export, so the check below shows gpx
  // leaves its input unchanged.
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
    // Lines starting with "trk " only count tracks. Every other line is taken as one point.
    if (line.rfind("trk ", 0) == 0) {
      ++tracks;
      continue;
    }
    std::string lat, lon, time;
    l >> lat >> lon >> time;
    // 24 characters is the fixed shape "YYYY-MM-DDTHH:MM:SS.mmmZ", e.g.
    // "2012-03-07T10:05:00.000Z". The substr offsets below rely on it.
    ASSERT_EQ(time.size(), 24u) << line;
    positions.emplace_back(lat, lon);
    times.push_back(time);
    ++points;
  }
  // The sample's route has stretches without a fix: several tracks.
  EXPECT_GT(tracks, 1) << parsed;
  EXPECT_GT(points, 40) << parsed;
  // The summary counts one segment break between each pair of consecutive tracks. For example, 3
  // tracks give "2 segment breaks".
  EXPECT_NE(r.out.find("wrote " + std::to_string(points) + " track points and " +
                       std::to_string(tracks - 1) + " segment breaks"),
            std::string::npos)
      << r.out;
  // 14:05:00 on the frames' clock is 10:05:00 in the track; points of one
  // second spacing are at least two seconds apart.
  EXPECT_GE(times.front(), "2012-03-07T10:05:00.000Z");
  // The times are compared as strings, which works because the fixed-width ISO form sorts like the
  // times. A 240 s sample from 10:05:00 ends near 10:09:00.
  EXPECT_LE(times.back(), "2012-03-07T10:09:01.000Z");
  for (std::size_t i = 1; i < times.size(); ++i) {
    // Seconds within the hour are minutes*60+seconds, e.g. "...T10:05:07.000Z" gives 5*60+7=307.
    // The hour is ignored, which holds because every time lies between 10:05 and 10:09.
    const int a =
        std::stoi(times[i - 1].substr(14, 2)) * 60 + std::stoi(times[i - 1].substr(17, 2));
    const int b = std::stoi(times[i].substr(14, 2)) * 60 + std::stoi(times[i].substr(17, 2));
    EXPECT_GE(b - a, 2) << times[i - 1] << " " << times[i];
  }

  // The skip comes after the XML checks, so those checks still count when gpsbabel is absent.
  if (!Have("gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed";
  const std::string csv = TempFile("tool.csv");
  // -t reads the tracks. unicsv writes a header row and then one row per track point.
  ASSERT_EQ(std::system(("gpsbabel -t -i gpx -f '" + out + "' -o unicsv -F '" + csv + "'").c_str()),
            0);
  std::istringstream rows(ReadWhole(csv));
  std::string row;
  std::getline(rows, row);
  // Trailing CR and LF are stripped before the comparison, so either line ending passes.
  EXPECT_EQ(row.substr(0, row.find_last_not_of("\r\n") + 1), "No,Latitude,Longitude,Date,Time");
  std::size_t n = 0;
  for (; std::getline(rows, row); ++n) {
    // Stops before positions[n] and times[n] would be indexed past the points the XML parser
    // found.
    ASSERT_LT(n, times.size());
    std::vector<std::string> cells;
    std::istringstream c(row);
    for (std::string cell; std::getline(c, cell, ',');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 5u) << row;
    EXPECT_NEAR(std::stod(cells[1]), std::stod(positions[n].first), 1e-6) << row;
    EXPECT_NEAR(std::stod(cells[2]), std::stod(positions[n].second), 1e-6) << row;
    const std::string& t = times[n];
    // gpsbabel writes the date as YYYY/MM/DD, e.g. "2012-03-07T..." becomes "2012/03/07".
    EXPECT_EQ(cells[3], t.substr(0, 4) + "/" + t.substr(5, 2) + "/" + t.substr(8, 2)) << row;
    // Only HH:MM:SS is compared, e.g. "10:05:00". Anything after it in the cell is ignored.
    EXPECT_EQ(cells[4].substr(0, 8), t.substr(11, 8)) << row;
  }
  // gpsbabel must report exactly as many points as the XML parser did.
  EXPECT_EQ(n, times.size());
  std::remove(csv.c_str());
}

TEST(WqtoolGpx, IntervalsAndCorrection) {
  const Sample sample("gpx_opts.wq", "--seconds 120 --cameras 1 --fps 5 --seed 4");
  const std::string out = TempFile("opts.gpx");
  // Each call writes over the same output file and counts its points through Latitudes. A failing
  // run is a non-fatal failure.
  auto points = [&](const std::string& options) {
    const auto r = RunWqtool("gpx '" + sample.path + "' -o '" + out + "' " + options);
    EXPECT_EQ(r.status, 0) << options << ": " << r.err;
    return Latitudes(out).size();
  };
  // The default output is the baseline that every option below is measured against.
  const std::size_t every_second = points("");
  EXPECT_EQ(points("--interval time:1s --correction 100"), every_second);
  // With 120 s of samples, 10 s spacing must give fewer than a third of the per-second count, e.g.
  // under 40 if the baseline is about 120.
  EXPECT_LT(points("--interval time:10s"), every_second / 3);
  // An interval longer than the whole recording leaves only the first point.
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
    // Three frames. The middle one is what the tool reports as "1 frame passed over", so each case
    // expects two points.
    const auto bytes = TrackRecording(
        {{At(0), kMoscow, 0}, {{2012, 2, 30, 12, 0, 0}, kMoscow, 0}, {At(9), kMoscow, 0}});
    // The file is written in binary mode, and the enclosing block closes the stream before wqtool
    // reads the file.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const std::string out = TempFile("offset.gpx");
  // With no option, 14:05:09 becomes 10:05:09 (four hours subtracted). With -3.5, 3:30 is added to
  // give 17:35:09. With +5.5 the result is 08:35:09, and with 14 it is 00:05:09.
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
  // Rejected values: 14.5 is above the range, -12.5 is below it, 5.25 is not a half-hour step,
  // "east" is not a number, and '' passes an empty argument.
  for (const char* bad : {"14.5", "-12.5", "5.25", "east", ""}) {
    const auto r = RunWqtool("gpx '" + in + "' -o '" + out + "' --utc-offset '" + bad + "'");
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_NE(r.err.find("--utc-offset must be a number of hours from -12 to 14 in steps of 0.5"),
              std::string::npos)
        << bad << ": " << r.err;
  }
}

TEST(WqtoolGpx, Errors) {
  const Sample sample("gpx_err.wq", "--seconds 2 --cameras 1");
  const std::string out = TempFile("err.gpx");
  // The quoted path ends in a space so further arguments can be appended. The last case passes the
  // recording itself as -o.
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
