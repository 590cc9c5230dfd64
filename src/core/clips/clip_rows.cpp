/*
 * Turns clip index entries into cell texts for the clip list and sorts the index by a clicked
 * column. ClipCellText formats one field per column, and ClipRowTexts and LVData build on it for a
 * whole row or one requested cell. SortClips picks a key per column and sorts stably, so rows with
 * equal keys keep their previous order. ClipSorter flips its direction on each click before
 * sorting.
 */
#include "core/clips/clip_rows.h"

#include <algorithm>
#include <cstdio>

#include "core/platform/stable_sort.h"

namespace wq {

const std::array<ClipColumnInfo, kClipColumnCount>& ClipColumns() {
  // Each entry is a column title and its width.
  static constexpr std::array<ClipColumnInfo, kClipColumnCount> kColumns{{
      {"Дата Время", 100},
      {"Км", 50},
      {"Км/ч", 50},
      {"Причина", 50},
      {"GPS", 50},
      {"Счетчик1", 60},
      {"Счетчик2", 60},
      {"Счетчик3", 60},
      {"Счетчик4", 50},
      {"Счетчик вкл.", 50},
      {"Канал", 45},
      {"Клип", 40},
      {"FPS", 50},
      {"Длина", 60},
  }};
  return kColumns;
}

bool IsCounterColumn(ClipColumn column) {
  return column >= ClipColumn::Counter1 && column <= ClipColumn::PowerOn;
}

// A width of 0 hides the counter columns when the counter view is off.
int CounterColumnWidth(bool counter_view) { return counter_view ? 60 : 0; }

std::string_view ClipCauseWord(int cause) {
  // The same words as the titles and the status line, "Duplet  " included.
  return CauseWord(cause);
}

std::string ClipCellText(const TAItem& item, ClipColumn column) {
  switch (column) {
    case ClipColumn::DateTime: {
      const DateTime& t = item.DateTime;
      char text[40];
      // Each field has two digits and the year is taken modulo 100, with two blanks between the
      // date and the time.
      std::snprintf(text, sizeof text, "%02d.%02d.%02d  %02d:%02d:%02d", t.day, t.month,
                    t.year % 100, t.hour, t.minute, t.second);
      return text;
    }
    case ClipColumn::Km:
      // Up to 109 m the odometer says nothing worth a cell.
      return item.Distance10 <= 10 ? std::string() : std::to_string(item.Distance10 / 100);
    case ClipColumn::Speed:
      return std::to_string(item.SpeedValue);
    case ClipColumn::Cause:
      return std::string(ClipCauseWord(item.CauseCode));
    case ClipColumn::Gps:
      return item.GpsMark;
    case ClipColumn::Counter1:
    case ClipColumn::Counter2:
    case ClipColumn::Counter3:
    case ClipColumn::Counter4:
    case ClipColumn::PowerOn:
      // Counter1 to PowerOn are consecutive in the enum, so the offset gives array index 0-4;
      // IsCounterColumn relies on the same run.
      return std::to_string(item.Counters[static_cast<std::size_t>(
          static_cast<int>(column) - static_cast<int>(ClipColumn::Counter1))]);
    case ClipColumn::Channel:
      // The channel is shown 1-based from bits 0-1, and bit 2 adds the mark: ChannelFlags 6 shows
      // "3(д)".
      return std::to_string((item.ChannelFlags & 3) + 1) + ((item.ChannelFlags & 4) ? "(д)" : "");
    case ClipColumn::Clip:
      return item.ColourText;
    case ClipColumn::Fps:
      return std::to_string(item.FpsValue);
    case ClipColumn::Length:
      return std::to_string(item.Length);
  }
  // Reached only for a value outside the enum.
  return {};
}

std::array<std::string, kClipColumnCount> ClipRowTexts(const TAItem& item) {
  std::array<std::string, kClipColumnCount> texts;
  for (int c = 0; c < kClipColumnCount; ++c)
    texts[static_cast<std::size_t>(c)] = ClipCellText(item, ClipColumn(c));
  return texts;
}

std::string LVData(const ClipIndex& index, std::int64_t row, ClipColumn column) {
  // An out-of-range row gives an empty cell rather than failing.
  if (row < 0 || row >= static_cast<std::int64_t>(index.size())) return {};
  return ClipCellText(index[static_cast<std::size_t>(row)], column);
}

namespace {

// Case-blind order of two ASCII texts: -1, 0 or 1.
int CompareCaseless(const std::string& a, const std::string& b) {
  // Only A-Z are folded, and when one text is a prefix of the other, the shorter sorts first.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    const auto x = static_cast<unsigned char>(lower(a[i]));
    const auto y = static_cast<unsigned char>(lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename Key>
void SortBy(ClipIndex& index, bool ascending, Key key) {
  // Descending order swaps the arguments instead of negating the result, so equal keys still
  // compare false and stay in place.
  StableSort(index, [&](const TAItem& a, const TAItem& b) {
    return ascending ? key(a) < key(b) : key(b) < key(a);
  });
}

}  // namespace

void SortClips(ClipIndex& index, ClipColumn column, bool direction) {
  switch (column) {
    case ClipColumn::Km:
      SortBy(index, direction, [](const TAItem& e) { return e.Distance10; });
      return;
    case ClipColumn::Speed:
      SortBy(index, direction, [](const TAItem& e) { return e.SpeedValue; });
      return;
    case ClipColumn::Cause:
      SortBy(index, direction, [](const TAItem& e) { return e.CauseCode; });
      return;
    case ClipColumn::Gps:
      // The mark runs the other way round: with the direction on, "+" first.
      StableSort(index, [direction](const TAItem& a, const TAItem& b) {
        const int order = CompareCaseless(a.GpsMark, b.GpsMark);
        // An empty mark is shorter than "+", so order is -1 for ("", "+"); with direction true,
        // "+" sorts first.
        return direction ? order > 0 : order < 0;
      });
      return;
    case ClipColumn::Channel:
      SortBy(index, direction, [](const TAItem& e) { return e.ChannelFlags; });
      return;
    // Every other column, the counters, Clip, FPS and Length included, sorts by date and time.
    default:
      SortBy(index, direction, [](const TAItem& e) -> const DateTime& { return e.DateTime; });
      return;
  }
}

void ClipSorter::ColumnClick(ClipIndex& index, ClipColumn column) {
  // The direction flips on each click, whichever column it is, so clicking the same column twice
  // reverses the order.
  m_direction = !m_direction;
  SortClips(index, column, m_direction);
}

}  // namespace wq
