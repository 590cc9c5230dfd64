// wqtool search: the filter options become the dialog's settings, the rows
// come out as tab-separated column texts or as JSON keyed by the captions,
// undated frames are counted on stderr, and bad options are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/recording/frame_header.h"
#include "core/recording/layout.h"
#include "generated_sample.h"
#include "recording_builder.h"
#include "test_json.h"
#include "wqtool_runner.h"

namespace wq {
namespace {

using wqtest::RunWqtool;

// Unit size in bytes: headers are placed at `unit * kUnit`, and the JSON "position" of a clip is
// its Unit times this, e.g. Unit 4 gives 4 * kUnit.
constexpr std::int64_t kUnit = kPackedUnitSize;

// One frame header to place in the recording: `unit` is where it starts, and the other fields go
// through the FrameHeader setters.
struct Frame {
  std::int32_t unit;
  std::uint8_t flags;
  DateTime time;
  int speed;
  std::uint32_t distance;
};

// Six records at Units 0, 2, ... (colour ones take 3 Units).
const std::vector<Frame> kFrames = {
    {0, 0x00, {2012, 3, 5, 8, 0, 0}, 20, 109},      {2, 0x05, {2012, 3, 5, 12, 0, 0}, 60, 110},
    {4, 0x42, {2012, 3, 5, 23, 59, 30}, 61, 12345},  // colour, camera 3
    {7, 0x00, {2012, 4, 31, 9, 0, 0}, 30, 0},        // a day April lacks
    {9, 0x03, {2012, 3, 6, 9, 30, 0}, 90, 250000},
};

// Builds the shared recording once per test program. The buffer is 11 zeroed Units, and each
// header is written at its Unit's byte offset, the last at Unit 9. Every header gets fps 7 and
// cause 2, and SealCrc is called only after all the other setters.
const std::string& Recording() {
  static const std::string path = [] {
    std::vector<std::uint8_t> bytes(11 * kUnit, 0);
    for (const Frame& f : kFrames) {
      FrameHeader h;
      h.SetFlags(f.flags);
      h.SetDateTime(f.time);
      h.SetFps(7);
      h.SetCause(2);
      h.SetSpeed(static_cast<std::uint8_t>(f.speed));
      h.SetDistance(f.distance);
      h.SealCrc();
      test::PutHeader(bytes, f.unit * kUnit, h);
    }
    const std::string p = wqtest::TempFile("search.wq");
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p;
  }();
  // Static, so the file is removed once, when the program ends, not after the first test that asks
  // for it.
  static const wqtest::RemoveAtExit remove{path};
  return path;
}

// Splits stdout into lines, then each line at every tab. A line without a tab gives one cell, and
// adjacent tabs give an empty cell, so empty columns keep their places: "a\t\tb" gives {"a", "",
// "b"}.
std::vector<std::vector<std::string>> Rows(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::size_t at = 0;
    for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
      cells.push_back(line.substr(at, tab - at));
    cells.push_back(line.substr(at));
    rows.push_back(cells);
  }
  return rows;
}

TEST(WqtoolSearch, PrintsTheFourteenColumnTextsSeparatedByTabs) {
  const auto r = RunWqtool("search '" + Recording() + "' --step 1");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = Rows(r.out);
  // Five headers give four rows because the one dated 31 April is passed over.
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& row : rows) EXPECT_EQ(row.size(), 14u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"05.03.12  08:00:00", "", "20", "Motion  ", "", "0",
                                               "0", "0", "0", "0", "1", "B/W", "7", "1"}));
  // The distances 110, 12345 and 250000 print as 0, 12 and 250, whole kilometres cut down.
  EXPECT_EQ(rows[1][1], "0");
  EXPECT_EQ(rows[1][10], "2(д)");
  EXPECT_EQ(rows[2][0], "05.03.12  23:59:30");
  EXPECT_EQ(rows[2][1], "12");
  EXPECT_EQ(rows[2][10], "3");
  EXPECT_EQ(rows[2][11], "RGB");
  EXPECT_EQ(rows[3][1], "250");
  // The frame dated 31 April is passed over and reported.
  EXPECT_NE(r.err.find("1 frame passed over"), std::string::npos) << r.err;
}

TEST(WqtoolSearch, OptionsActAsTheFilterDialog) {
  struct Case {
    const char* options;
    std::vector<std::string> times;  // "Дата Время" of the clips
  };
  const std::vector<Case> cases = {
      {"--speed-to 60", {"05.03.12  08:00:00", "05.03.12  12:00:00"}},
      {"--speed-from 60 --speed-to 61", {"05.03.12  12:00:00", "05.03.12  23:59:30"}},
      {"--cameras 1,3", {"05.03.12  08:00:00", "05.03.12  23:59:30"}},
      {"--cameras 4", {"06.03.12  09:30:00"}},
      {"--time-to 23:59", {"05.03.12  08:00:00", "05.03.12  12:00:00", "06.03.12  09:30:00"}},
      {"--time-from 22:00 --time-to 06:00", {}},
      {"--date-from 2012-03-06", {"06.03.12  09:30:00"}},
      {"--date-to 2012-03-05 --time-from 12:00", {"05.03.12  12:00:00", "05.03.12  23:59:30"}},
      // The first record is monochrome, 2 Units long; step 2 jumps to
      // Unit 4, then 3 Units x 2 to Unit 10, which lies inside the last record.
      {"--step 2", {"05.03.12  08:00:00", "05.03.12  23:59:30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // Adds --step 1 unless the case gives its own step, so every record is examined instead of
    // jumps of the default step.
    const std::string step =
        std::string(c.options).find("--step") == std::string::npos ? " --step 1" : "";
    const auto r = RunWqtool("search '" + Recording() + "' " + c.options + step);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> times;
    // Only the first column, the date and time text, is compared, so each case checks which clips
    // pass and in what order.
    for (const auto& row : Rows(r.out)) times.push_back(row[0]);
    EXPECT_EQ(times, c.times);
  }
}

// Four cameras interleaved and the default step of 100, a multiple of four:
// every jump lands on camera 1, yet each camera chosen alone finds its clips.
TEST(WqtoolSearch, EachCameraAloneIsFoundAtTheDefaultStep) {
  const std::string path = wqtest::TempFile("four_cameras.wq");
  const wqtest::RemoveAtExit remove{path};
  const auto made = RunWqtool("generate -o '" + path + "' --seconds 20 --mono");
  ASSERT_EQ(made.status, 0) << made.err;
  // Each camera is searched alone against the same generated file, so a filter that kept only the
  // landing record of each jump would fail for cameras 2 to 4.
  for (const int camera : {1, 2, 3, 4}) {
    SCOPED_TRACE(camera);
    const auto r = RunWqtool("search '" + path + "' --cameras " + std::to_string(camera));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = Rows(r.out);
    // 400 records, one examined jump every 100.
    EXPECT_EQ(rows.size(), 4u);
    // The channel column begins with the camera number; "2(д)" begins with "2".
    for (const auto& row : rows) EXPECT_EQ(row[10].substr(0, 1), std::to_string(camera));
  }
}

TEST(WqtoolSearch, JsonKeysTheTextsByTheirCaptions) {
  const auto r = RunWqtool("search '" + Recording() + "' --step 1 --cameras 2,3 --json");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto json = wqtest::Json::Parse(r.out);
  const auto& clips = json.AsArray();
  ASSERT_EQ(clips.size(), 2u);
  const std::vector<std::string> keys = {
      "number",   "position", "Дата Время", "Км",           "Км/ч",  "Причина", "GPS", "Счетчик1",
      "Счетчик2", "Счетчик3", "Счетчик4",   "Счетчик вкл.", "Канал", "Клип",    "FPS", "Длина"};
  std::vector<std::string> got;
  // The member names are collected in output order, so this checks the order of the keys as well
  // as their names.
  for (const auto& [key, value] : clips[0].Members()) got.push_back(key);
  EXPECT_EQ(got, keys);
  EXPECT_EQ(clips[0]["number"].AsInt(), 2);
  // Clip 2 starts at Unit 2, so its byte position is 2 * kUnit; clip 3 at Unit 4 gives 4 * kUnit.
  EXPECT_EQ(clips[0]["position"].AsInt(), 2 * kUnit);
  EXPECT_EQ(clips[0]["Канал"].AsString(), "2(д)");
  EXPECT_EQ(clips[0]["Причина"].AsString(), "Motion  ");
  EXPECT_EQ(clips[1]["number"].AsInt(), 3);
  EXPECT_EQ(clips[1]["position"].AsInt(), 4 * kUnit);
  EXPECT_EQ(clips[1]["Клип"].AsString(), "RGB");
  EXPECT_EQ(clips[1]["Длина"].AsString(), "1");

  // A filter that matches nothing still exits with 0 and prints an empty JSON array rather than
  // nothing.
  const auto none = RunWqtool("search '" + Recording() + "' --json --cameras 1 --speed-from 200");
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_TRUE(wqtest::Json::Parse(none.out).AsArray().empty());
}

TEST(WqtoolSearch, BadOptionsAreRefused) {
  // Each bad option is paired with the option name that must appear in stderr. Values out of
  // range, malformed dates and times, impossible days and unknown flags all fail.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--cameras 5", "--cameras"},
      {"--cameras 1,,2", "--cameras"},
      {"--cameras ''", "--cameras"},
      {"--date-from 2012-02-30", "--date-from"},
      {"--date-to 12-03-05", "--date-to"},
      {"--time-from 24:00", "--time-from"},
      {"--time-to 7", "--time-to"},
      {"--speed-to 256", "--speed-to"},
      {"--step 0", "--step"},
      {"--step 100001", "--step"},
      {"--xml", "--xml"},
  };
  for (const auto& [options, named] : cases) {
    SCOPED_TRACE(options);
    const auto r = RunWqtool("search '" + Recording() + "' " + options);
    EXPECT_EQ(r.status, 1);
    // Refusal happens before any row is printed, so stdout stays empty.
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
  }
  // A recording that does not exist fails with a message; the test checks only that one is given.
  const auto missing = RunWqtool("search '" + wqtest::TempFile("no_such.wq") + "'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(missing.err.empty());
  // --help is not an error: it exits with 0.
  EXPECT_EQ(RunWqtool("search --help").status, 0);
}

}  // namespace
}  // namespace wq
