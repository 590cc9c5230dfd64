#pragma once
// The search settings that decide which frames the search pass keeps, the
// tests a frame passes against them, and the filter dialog ("Фильтр") as plain data: the states of
// its controls, its enabling rules and "Заполнить лист", which turns the controls into the
// settings. The dialog window and wqtool both build the settings here, so a
// search from either keeps the same clips.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/recording/date_time.h"

namespace wq {

class FrameHeader;

/// Largest search step the dialog's spin field reaches.
inline constexpr std::int32_t kMaxSearchStep = 100000;
/// The step the dialog starts with.
inline constexpr std::int32_t kDefaultSearchStep = 100;
/// Seconds in a day; a time of day is a count of seconds below it.
inline constexpr int kSecondsPerDay = 86400;

/// A time field whose text is no time of day ("25:00", "12:7_", "  :  ").
class InvalidTimeError : public std::runtime_error {
 public:
  explicit InvalidTimeError(const std::string& text);
  std::string text;
};

/// What the search pass keeps. The program keeps one, filled by the filter
/// dialog before each search and read by the pass and the clip exports.
struct SearchSettings {
  /// Mode A: keep a frame that passes the speed and camera tests.
  bool FillBySpeedCamera = false;
  /// Mode B: keep a frame that passes the date and time tests, then the
  /// speed and camera tests. At most one mode is set; with none the search
  /// only empties the clip index.
  bool FillByDateTime = false;
  /// Frame records from one examined frame to the next (1..100000); also the
  /// length of every clip.
  std::int32_t Step = kDefaultSearchStep;
  bool SpeedFilterOn = false;
  /// Inclusive speed range in km/h, applied when SpeedFilterOn.
  std::uint8_t SpeedFrom = 0;
  std::uint8_t SpeedTo = 255;
  /// Cameras 1..4 accepted (index 0 is camera 1).
  std::array<bool, 4> Cameras{true, true, true, true};
  /// Inclusive bounds for the frame's date at midnight (mode B).
  DateTime DateFrom{1995, 1, 1, 0, 0, 0};
  DateTime DateTo{9999, 1, 1, 23, 59, 59};
  /// Inclusive bounds for the frame's time of day, in seconds (mode B).
  int TimeFrom = 0;
  int TimeTo = kSecondsPerDay - 1;
};

/// The speed and camera tests a frame passes before it becomes a clip: the
/// speed lies in the inclusive range (when the speed test is on) and the
/// camera of the frame is ticked.
bool PassesSpeedAndCamera(const FrameHeader& header, const SearchSettings& settings);

/// The date and time tests of mode B: the frame's date at midnight lies in
/// [DateFrom, DateTo] and its time of day in [TimeFrom, TimeTo], all
/// inclusive. A time bound applies to every day of the date range.
bool PassesDateAndTime(const DateTime& frame_time, const SearchSettings& settings);

/// The date the date fields read from a text that is no date: the empty date
/// of the date-time scale. As a lower bound it lets every date through, as
/// an upper bound none.
inline constexpr DateTime kEmptyDate{1899, 12, 30, 0, 0, 0};
/// The text of a date field holding no date (the empty mask).
inline constexpr std::string_view kEmptyDateText = "  .  .    ";

/// A date field's text read as a date at midnight: "DD.MM.YYYY" (one or two
/// digits for day and month, blanks around ignored); anything else, an
/// impossible day included, gives kEmptyDate.
DateTime ReadDateField(std::string_view text);
/// The text a date field shows for `date`: "DD.MM.YYYY".
std::string DateFieldText(const DateTime& date);

/// A time field's text ("HH:MM", the first hour digit optional and shown as a
/// blank) read as seconds since midnight, seconds 0. InvalidTimeError when
/// the text is no time of day.
int ReadTimeField(std::string_view text);

/// The controls of the filter dialog, named as the dialog names them; the
/// initial states are those of a dialog shown for the first time. The
/// dialog's placement store keeps them from one search to the next.
struct FilterDialogState {
  // "Дата"
  bool cbDateAny = true;
  bool cbDateFrom = false;
  bool cbDateFromEnabled = false;
  std::string DateEditFrom = std::string(kEmptyDateText);
  bool DateEditFromEnabled = false;
  bool cbDateTo = false;
  bool cbDateToEnabled = false;
  std::string DateEditTo = std::string(kEmptyDateText);
  bool DateEditToEnabled = false;
  // "Время"
  bool cbTimeAny = true;
  bool cbTimeFrom = false;
  bool cbTimeFromEnabled = false;
  std::string mEditTimeFrom = "00:00";
  bool mEditTimeFromEnabled = false;
  bool cbTimeTo = false;
  bool cbTimeToEnabled = false;
  std::string mEditTimeTo = "23:59";
  bool mEditTimeToEnabled = false;
  // "Скорость"
  bool cbSpeedAny = true;
  bool cbSpeedFrom = false;
  bool cbSpeedTo = false;
  /// Enabled state of cbSpeedFrom, cbSpeedTo, seSpeedFrom and seSpeedTo alike.
  bool SpeedControlsEnabled = false;
  int seSpeedFrom = 0;  ///< 0..255
  int seSpeedTo = 1;    ///< 0..255
  // "Камера"
  bool cbKamAny = true;
  std::array<bool, 4> cbKam{true, true, true, true};
  bool KamBoxesEnabled = false;  ///< enabled state of cbKam1..cbKam4
  // bottom row
  std::int32_t seStepValue = kDefaultSearchStep;  ///< 1..100000
};

/// Which kind of check box the user clicked.
enum class FilterBox {
  Any,    ///< one of the four "any" boxes: every rule applies
  Other,  ///< any other check box: only the date and time rules apply
};

/// The enabling rules, run after a click on a check box (the click has
/// already changed its box). Date: the "От"/"До" boxes are enabled exactly
/// when "Любая" is off, each field when its box is enabled and on; a date
/// field that becomes enabled holding kEmptyDateText shows `today`. Time:
/// the same without a default. Speed (Any only): boxes and spin fields
/// enabled exactly when "Любая" is off. Camera (Any only): the four boxes
/// enabled exactly when "Любая" is off, and all switched on while it is on.
void ApplyFilterRules(FilterDialogState& state, FilterBox clicked, const DateTime& today);

/// "Заполнить лист": rebuilds `settings` from the dialog. The speed range,
/// cameras and step always; mode A when none of the four "От"/"До" date and
/// time boxes is ticked (enabled or not), else mode B with the date and time
/// bounds taken from the enabled fields (disabled ones give 1 January 1995,
/// 1 January 9999 23:59:59, 00:00:00 and 23:59:59). In mode A the bounds
/// keep their previous values. InvalidTimeError, before anything changes,
/// when an enabled time field holds no time; std::invalid_argument when the
/// step lies outside 1..100000.
void FillList(const FilterDialogState& state, SearchSettings& settings);

}  // namespace wq
