// What the clip list shows: the entry built from a header, the cell texts
// of its 14 columns, blank rows beyond the index, and sorting with the one
// direction flag all columns share.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/clips/clip_index.h"
#include "core/clips/clip_rows.h"

namespace wq {
namespace {

// Fills every field the row cells read, with fixed values, and seals the CRC after all setters.
// Each case below starts from this header and changes one field, so the other cells keep the
// values of the first test.
FrameHeader Header(std::uint8_t flags) {
  FrameHeader h;
  h.SetFlags(flags);
  h.SetDateTime(DateTime{2012, 3, 7, 14, 5, 9});
  h.SetFps(12);
  h.SetCause(6);
  h.SetSpeed(87);
  h.SetDistance(12345);
  h.SetGps(55.75, 37.6);
  h.SealCrc();
  return h;
}

// Builds the clip entry from the header and from the header's own date-time. The last argument,
// 100, is what the Length cell shows as "100".
TAItem Entry(const FrameHeader& h) { return MakeClipEntry(h, h.ExtractDateTime(), 1, 4096, 100); }

TEST(ClipRows, AnEntryShowsItsHeaderInTheFourteenColumns) {
  FrameHeader h = Header(0x00);
  h.SetCounters({1, 22, 333, 4444, 65535});  // the counter view overlaps the GPS bytes
  const auto texts = ClipRowTexts(Entry(h));
  // The cause text is padded to eight characters. The GPS cell is blank because the counters
  // overwrote its bytes. The five counters come back as set, flags 0x00 give channel 1, and a
  // record without the colour bit shows B/W.
  const std::array<std::string, kClipColumnCount> expected = {"07.03.12  14:05:09",
                                                              "12",
                                                              "87",
                                                              "Timer   ",
                                                              "",
                                                              "1",
                                                              "22",
                                                              "333",
                                                              "4444",
                                                              "65535",
                                                              "1",
                                                              "B/W",
                                                              "12",
                                                              "100"};
  EXPECT_EQ(texts, expected);
  // A header whose GPS was set and not overwritten shows the mark "+" instead.
  EXPECT_EQ(ClipCellText(Entry(Header(0x00)), ClipColumn::Gps), "+");
}

TEST(ClipRows, CellsThatDependOnOneField) {
  struct Case {
    const char* name;
    std::function<void(FrameHeader&)> set;
    ClipColumn column;
    std::string text;
  };
  // Distance shows blank below 110 m and at 0. The low two flag bits hold channel minus one: 0x03
  // gives 4, 0x05 gives 2 and 0x06 gives 3. Bit 0x04 adds the "(д)" suffix, and 0x40 alone gives
  // channel 1 with RGB. Cause texts are padded to eight characters, and a code without a text,
  // such as 9, shows blank.
  const std::vector<Case> cases = {
      {"109 m: no whole tenth of a km worth showing", [](FrameHeader& h) { h.SetDistance(109); },
       ClipColumn::Km, ""},
      {"110 m", [](FrameHeader& h) { h.SetDistance(110); }, ClipColumn::Km, "0"},
      {"12345 m", [](FrameHeader& h) { h.SetDistance(12345); }, ClipColumn::Km, "12"},
      {"0 m", [](FrameHeader& h) { h.SetDistance(0); }, ClipColumn::Km, ""},
      {"channel 3, multi-channel", [](FrameHeader& h) { h.SetFlags(0x06); }, ClipColumn::Channel,
       "3(д)"},
      {"channel 2, multi-channel", [](FrameHeader& h) { h.SetFlags(0x05); }, ClipColumn::Channel,
       "2(д)"},
      {"colour channel 1", [](FrameHeader& h) { h.SetFlags(0x40); }, ClipColumn::Channel, "1"},
      {"colour record", [](FrameHeader& h) { h.SetFlags(0x40); }, ClipColumn::Clip, "RGB"},
      {"channel 4", [](FrameHeader& h) { h.SetFlags(0x03); }, ClipColumn::Channel, "4"},
      {"cause 0", [](FrameHeader& h) { h.SetCause(0); }, ClipColumn::Cause, "--------"},
      {"cause 2 keeps its blanks", [](FrameHeader& h) { h.SetCause(2); }, ClipColumn::Cause,
       "Motion  "},
      {"cause 5, as the titles call it", [](FrameHeader& h) { h.SetCause(5); }, ClipColumn::Cause,
       "Duplet  "},
      {"cause 9", [](FrameHeader& h) { h.SetCause(9); }, ClipColumn::Cause, ""},
      {"no GPS fix", [](FrameHeader& h) { h.SetGpsChars("         ", "          "); },
       ClipColumn::Gps, ""},
      {"date of the year 2000",
       [](FrameHeader& h) {
         // The year prints with two digits, so 2000 shows as 00.
         h.SetDateTime(DateTime{2000, 12, 31, 0, 0, 0});
       },
       ClipColumn::DateTime, "31.12.00  00:00:00"},
      {"speed 0", [](FrameHeader& h) { h.SetSpeed(0); }, ClipColumn::Speed, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh header per case keeps one case's change from reaching the next.
    FrameHeader h = Header(0x00);
    c.set(h);
    EXPECT_EQ(ClipCellText(Entry(h), c.column), c.text);
  }
}

TEST(ClipRows, RowsBeyondTheIndexAreBlank) {
  // Only row 0 exists. Rows 1 and 2 and the negative row -1 all give an empty text, as does row 0
  // of an empty index.
  const ClipIndex index = {Entry(Header(0x00))};
  EXPECT_EQ(LVData(index, 0, ClipColumn::Length), "100");
  for (const std::int64_t row : {1, 2, -1}) EXPECT_EQ(LVData(index, row, ClipColumn::Length), "");
  EXPECT_EQ(LVData(ClipIndex{}, 0, ClipColumn::DateTime), "");
}

TEST(ClipColumns, CountersShowOnlyInTheCounterView) {
  int counters = 0;
  // Walks every column index from 0 to kClipColumnCount - 1 and counts how many are counter
  // columns.
  for (int c = 0; c < kClipColumnCount; ++c) counters += IsCounterColumn(ClipColumn(c)) ? 1 : 0;
  EXPECT_EQ(counters, 5);
  EXPECT_TRUE(IsCounterColumn(ClipColumn::PowerOn));
  EXPECT_FALSE(IsCounterColumn(ClipColumn::Channel));
  EXPECT_EQ(ClipColumnOf(ClipColumn::PowerOn).caption, "Счетчик вкл.");
}

// ---- Sorting ---------------------------------------------------------------------

TAItem Item(int day, int distance10, int speed, const char* gps, int number) {
  // Only the fields the sort keys read are set; Number identifies the entry in the expected
  // orders.
  TAItem e;
  e.Number = number;
  e.DateTime = DateTime{2012, 3, day, 10, 0, 0};
  e.Distance10 = distance10;
  e.SpeedValue = static_cast<std::uint8_t>(speed);
  e.GpsMark = gps;
  return e;
}

// Lists the Numbers in index order, so a sort result compares as one vector.
std::vector<int> Numbers(const ClipIndex& index) {
  std::vector<int> n;
  for (const TAItem& e : index) n.push_back(e.Number);
  return n;
}

TEST(ClipSorting, OneDirectionFlagInvertedByEveryClick) {
  // Entry 1 is day 3, 500, speed 40, no mark. Entry 2 is day 1, 100, 90, "+". Entry 3 is day 2,
  // 300, 10, no mark. Entry 4 is day 4, 200, 60, "+".
  ClipIndex index = {Item(3, 500, 40, "", 1), Item(1, 100, 90, "+", 2), Item(2, 300, 10, "", 3),
                     Item(4, 200, 60, "+", 4)};
  // The flag starts false. Each click inverts it and then sorts the clicked column with it, so one
  // column's state carries over to the next.
  ClipSorter sorter;
  EXPECT_FALSE(sorter.Direction());

  sorter.ColumnClick(index, ClipColumn::Km);  // first click: ascending
  // Distances 100, 200, 300 and 500 give entries 2, 4, 3 and 1.
  EXPECT_EQ(Numbers(index), (std::vector<int>{2, 4, 3, 1}));
  sorter.ColumnClick(index, ClipColumn::Km);  // second: descending
  EXPECT_EQ(Numbers(index), (std::vector<int>{1, 3, 4, 2}));
  sorter.ColumnClick(index, ClipColumn::Counter1);  // counters sort by date-time; ascending again
  EXPECT_EQ(Numbers(index), (std::vector<int>{2, 3, 1, 4}));
  sorter.ColumnClick(index, ClipColumn::Gps);  // direction off: the mark ascends, "" first
  EXPECT_EQ(index.front().GpsMark, "");
  EXPECT_EQ(index.back().GpsMark, "+");
  sorter.ColumnClick(index, ClipColumn::Gps);  // direction on: the mark descends
  EXPECT_EQ(index.front().GpsMark, "+");
  EXPECT_EQ(index[1].GpsMark, "+");
  sorter.ColumnClick(index, ClipColumn::Speed);  // the shared flag turns off: descending speed
  // Speeds 90, 60, 40 and 10 give 2, 4, 1 and 3. For speed, as for Km and date-time, false means
  // descending, while the GPS mark ascends on false.
  EXPECT_EQ(Numbers(index), (std::vector<int>{2, 4, 1, 3}));
}

TEST(ClipSorting, KeysOfTheColumns) {
  // Each column's key against an order that no other key gives.
  struct Case {
    ClipColumn column;
    std::function<void(TAItem&, int)> set;  // gives entry k the key k
  };
  // Length is keyed through the date-time's minutes and date-time through its seconds. Speed,
  // cause and channel are keyed through their raw values.
  const std::vector<Case> cases = {
      {ClipColumn::DateTime, [](TAItem& e, int k) { e.DateTime = DateTime{2012, 1, 1, 0, 0, k}; }},
      {ClipColumn::Length, [](TAItem& e, int k) { e.DateTime = DateTime{2012, 1, 1, 0, k, 0}; }},
      {ClipColumn::Km, [](TAItem& e, int k) { e.Distance10 = k * 1000; }},
      {ClipColumn::Speed, [](TAItem& e, int k) { e.SpeedValue = static_cast<std::uint8_t>(k); }},
      {ClipColumn::Cause, [](TAItem& e, int k) { e.CauseCode = static_cast<std::uint8_t>(k); }},
      {ClipColumn::Channel,
       [](TAItem& e, int k) { e.ChannelFlags = static_cast<std::uint8_t>(k); }},
  };
  // The keys are out of order, so an ascending sort gives Numbers 0, 1, 3, 5 only if it reads the
  // column's own key.
  const std::vector<int> keys = {3, 0, 5, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(ClipColumnOf(c.column).caption);
    ClipIndex index;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      TAItem e;
      // Every other key runs against this one.
      e.DateTime = DateTime{2012, 1, 1, 0, 0, 0};
      e.Number = keys[i];
      c.set(e, keys[i]);
      // Distance falls as the key rises (100 - k), so a sort that read distance instead would give
      // the reverse order. The Km case keeps its own k * 1000.
      e.Distance10 = c.column == ClipColumn::Km ? e.Distance10 : 100 - keys[i];
      index.push_back(e);
    }
    // true sorts ascending and false descending for each of these columns.
    SortClips(index, c.column, true);
    EXPECT_EQ(Numbers(index), (std::vector<int>{0, 1, 3, 5}));
    SortClips(index, c.column, false);
    EXPECT_EQ(Numbers(index), (std::vector<int>{5, 3, 1, 0}));
  }
}

TEST(ClipSorting, GpsMarksCompareWithoutRegardToCase) {
  // "a" before "B" shows the comparison ignores case. The empty mark comes first, and false is the
  // ascending order for GPS.
  ClipIndex index = {Item(1, 0, 0, "a", 1), Item(1, 0, 0, "B", 2), Item(1, 0, 0, "", 3)};
  SortClips(index, ClipColumn::Gps, false);
  EXPECT_EQ(Numbers(index), (std::vector<int>{3, 1, 2}));
}

}  // namespace
}  // namespace wq
