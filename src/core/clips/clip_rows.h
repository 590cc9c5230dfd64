#pragma once
// What the clip list shows of the clip index: its 14 columns (captions and
// widths as data), the text of each cell, and sorting by a clicked column
// with the one direction flag all columns share.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/clips/clip_index.h"

namespace wq {

/// The columns of the clip list, in order.
enum class ClipColumn {
  DateTime,  ///< "Дата Время"
  Km,        ///< "Км"
  Speed,     ///< "Км/ч"
  Cause,     ///< "Причина"
  Gps,       ///< "GPS"
  Counter1,  ///< "Счетчик1"
  Counter2,  ///< "Счетчик2"
  Counter3,  ///< "Счетчик3"
  Counter4,  ///< "Счетчик4"
  PowerOn,   ///< "Счетчик вкл."
  Channel,   ///< "Канал"
  Clip,      ///< "Клип"
  Fps,       ///< "FPS"
  Length,    ///< "Длина"
};
inline constexpr int kClipColumnCount = 14;

struct ClipColumnInfo {
  std::string_view caption;  ///< the header text (UTF-8)
  int width;                 ///< initial width in pixels
};

/// Caption and initial width of every column, in column order.
const std::array<ClipColumnInfo, kClipColumnCount>& ClipColumns();
inline const ClipColumnInfo& ClipColumnOf(ClipColumn c) {
  return ClipColumns()[static_cast<int>(c)];
}

/// The five counter columns ("Счетчик1" to "Счетчик вкл.").
bool IsCounterColumn(ClipColumn column);
/// The width a counter column takes each time the list is shown: 60 while
/// the main window's "Счетчик" view is on, 0 (hidden) while it is off.
int CounterColumnWidth(bool counter_view);

/// The clip list's word for a cause code: "--------", "Operator",
/// "Motion  ", "Alarm   ", "Video   ", "Duplet  ", "Timer   " for 0 to 6
/// (8 characters, blanks included, as the titles show them); empty for any
/// other code.
std::string_view ClipCauseWord(int cause);

/// The text of one cell of `item` (UTF-8): "DD.MM.YY  HH:NN:SS"; whole
/// kilometres (empty up to 109 m); speed; cause word; GPS mark; the five
/// counters; camera number with "(д)" for a multi-channel frame; "RGB" or
/// "B/W"; fps; length in frame records.
std::string ClipCellText(const TAItem& item, ClipColumn column);

/// The 14 texts of `item`, in column order.
std::array<std::string, kClipColumnCount> ClipRowTexts(const TAItem& item);

/// LVData: the text of row `row`, column `column` of the list over `index`;
/// empty for a row beyond the last entry (the row stays blank).
std::string LVData(const ClipIndex& index, std::int64_t row, ClipColumn column);

/// Sorts `index` in place by the key of `column`: "Км" by Distance10, "Км/ч"
/// by SpeedValue, "Причина" by CauseCode, "GPS" by GpsMark as text without
/// regard to case, "Канал" by ChannelFlags, every other column by DateTime.
/// With `direction` on, numbers and date-times ascend and the GPS mark
/// descends; off, each order is reversed.
void SortClips(ClipIndex& index, ClipColumn column, bool direction);

/// The clip list's column sorting: one direction flag for all columns,
/// initially off and inverted by every header click before it sorts, so the
/// first click sorts ascending (descending for "GPS").
class ClipSorter {
 public:
  /// LVColumnClick: inverts the direction and sorts `index` by `column`.
  void ColumnClick(ClipIndex& index, ClipColumn column);
  bool Direction() const { return m_direction; }

 private:
  bool m_direction = false;
};

}  // namespace wq
