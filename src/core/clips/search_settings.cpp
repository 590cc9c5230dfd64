/*
 * Turns the filter dialog's control states into SearchSettings and tests frames against them.
 * Small parsers read the masked date and time texts front to back by shrinking a string_view, so
 * each step sees only what earlier steps left. ApplyFilterRules recomputes the enabled states
 * after every check box click. FillList then reads only the enabled fields and writes the
 * settings. The search pass applies PassesDateAndTime and PassesSpeedAndCamera to each frame it
 * examines.
 */
#include "core/clips/search_settings.h"

#include <algorithm>
#include <cstdio>

#include "core/recording/frame_header.h"

namespace wq {

namespace {

// Only spaces are removed, not the mask's underscores, so a partly filled mask keeps them and
// fails the digit tests later.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Reads 1..max_digits decimal digits at the front of `text`; false when none.
bool TakeNumber(std::string_view& text, int max_digits, int& value) {
  // Reads at most max_digits digits, so with a limit of 2 the text "123" gives 12 and leaves "3"
  // behind; with no digit, value is 0 and the text is unchanged.
  int digits = 0;
  value = 0;
  while (!text.empty() && digits < max_digits && text.front() >= '0' && text.front() <= '9') {
    value = value * 10 + (text.front() - '0');
    text.remove_prefix(1);
    ++digits;
  }
  return digits > 0;
}

// Consumes the separator only when it comes first; otherwise the text is left as it was.
bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// Blanks, dots and underscores only: the empty mask, or one partly cleared, counts as holding no
// date.
bool HoldsNoDate(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '.' || c == '_'; });
}

}  // namespace

InvalidTimeError::InvalidTimeError(const std::string& t)
    : std::runtime_error("'" + t + "' is not a valid time"), text(t) {}

bool PassesSpeedAndCamera(const FrameHeader& header, const SearchSettings& settings) {
  // Both bounds are inclusive: with SpeedFrom 30 and SpeedTo 60, a speed of 60 passes and 61
  // fails.
  if (settings.SpeedFilterOn &&
      (header.Speed() < settings.SpeedFrom || header.Speed() > settings.SpeedTo))
    return false;
  // ChannelIndex is used directly as the index, so it must lie in 0..3.
  return settings.Cameras[static_cast<std::size_t>(header.ChannelIndex())];
}

bool PassesDateAndTime(const DateTime& t, const SearchSettings& settings) {
  // The date bounds are compared by day, so the time of day is cut from the frame here.
  const DateTime day{t.year, t.month, t.day, 0, 0, 0};
  // Whole seconds: a frame exactly at a bound passes it.
  const int time_of_day = (t.hour * 60 + t.minute) * 60 + t.second;
  // The time fields carry no seconds: with TimeTo from "17:30" (63000), a frame at 17:30:20
  // (63020) fails. A range with TimeFrom above TimeTo passes no frame.
  return settings.DateFrom <= day && day <= settings.DateTo && settings.TimeFrom <= time_of_day &&
         time_of_day <= settings.TimeTo;
}

DateTime ReadDateField(std::string_view text) {
  text = TrimBlanks(text);
  int day = 0, month = 0, year = 0;
  std::string_view rest = text;
  if (!TakeNumber(rest, 2, day) || !TakeChar(rest, '.') || !TakeNumber(rest, 2, month) ||
      !TakeChar(rest, '.'))
    return kEmptyDate;
  // TakeNumber stops after four digits, so the count of consumed characters must be exactly 4; a
  // five-digit year leaves a digit and fails the empty test.
  const std::size_t before_year = rest.size();
  if (!TakeNumber(rest, 4, year) || before_year - rest.size() != 4 || !rest.empty())
    return kEmptyDate;
  // A year of 0000 and a day its month lacks both read as no date.
  if (year < 1 || !DateTime::IsValidDate(year, month, day)) return kEmptyDate;
  return DateTime{year, month, day, 0, 0, 0};
}

// Zero-padded to the mask's widths, so the text reads back through ReadDateField.
std::string DateFieldText(const DateTime& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day, date.month, date.year);
  return text;
}

// Trimming lets a blank first hour digit pass: " 9:30" gives 9 x 3600 + 30 x 60 = 34200. An
// unfinished "12:7_" takes minute 7, leaves "_" and throws with the untrimmed text.
int ReadTimeField(std::string_view text) {
  std::string_view rest = TrimBlanks(text);
  int hour = 0, minute = 0;
  if (!TakeNumber(rest, 2, hour) || !TakeChar(rest, ':') || !TakeNumber(rest, 2, minute) ||
      !rest.empty() || hour > 23 || minute > 59)
    throw InvalidTimeError(std::string(text));
  // Seconds are always 0, so an upper bound of "23:59" (86340) lets no frame of the day's last
  // minute through.
  return hour * 3600 + minute * 60;
}

// The box states are set first because each field's state is derived from its box's.
void ApplyFilterRules(FilterDialogState& s, FilterBox clicked, const DateTime& today) {
  s.cbDateFromEnabled = !s.cbDateAny;
  s.cbDateToEnabled = !s.cbDateAny;
  s.DateEditFromEnabled = s.cbDateFromEnabled && s.cbDateFrom;
  s.DateEditToEnabled = s.cbDateToEnabled && s.cbDateTo;
  // A date field never offers an empty date to edit: it starts from today.
  if (s.DateEditFromEnabled && HoldsNoDate(s.DateEditFrom)) s.DateEditFrom = DateFieldText(today);
  if (s.DateEditToEnabled && HoldsNoDate(s.DateEditTo)) s.DateEditTo = DateFieldText(today);

  s.cbTimeFromEnabled = !s.cbTimeAny;
  s.cbTimeToEnabled = !s.cbTimeAny;
  s.mEditTimeFromEnabled = s.cbTimeFromEnabled && s.cbTimeFrom;
  s.mEditTimeToEnabled = s.cbTimeToEnabled && s.cbTimeTo;

  // After a click on any other box, the speed and camera states stay as they were.
  if (clicked != FilterBox::Any) return;
  // The spin fields follow "Любая" alone, not their own "От"/"До" boxes.
  s.SpeedControlsEnabled = !s.cbSpeedAny;
  s.KamBoxesEnabled = !s.cbKamAny;
  // Turning "Любая" off leaves the four camera boxes as they were.
  if (s.cbKamAny) s.cbKam = {true, true, true, true};
}

// The step is checked first, so a bad step changes nothing.
void FillList(const FilterDialogState& s, SearchSettings& settings) {
  if (s.seStepValue < 1 || s.seStepValue > kMaxSearchStep)
    throw std::invalid_argument("The search step must lie between 1 and " +
                                std::to_string(kMaxSearchStep) + ", not " +
                                std::to_string(s.seStepValue));
  // A ticked box selects mode B even while disabled; its field is then not read and the wide
  // defaults apply.
  const bool by_date_time = s.cbTimeFrom || s.cbTimeTo || s.cbDateFrom || s.cbDateTo;
  // Both time fields are read before anything changes, so a field that holds
  // no time leaves the settings as they were.
  int time_from = 0;
  int time_to = kSecondsPerDay - 1;
  if (by_date_time) {
    if (s.mEditTimeFromEnabled) time_from = ReadTimeField(s.mEditTimeFrom);
    if (s.mEditTimeToEnabled) time_to = ReadTimeField(s.mEditTimeTo);
  }

  // The spin values are clamped before narrowing, so 300 becomes 255 instead of wrapping.
  auto speed = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
  settings.SpeedFilterOn = !s.cbSpeedAny;
  // An unticked "От" or "До" box gives the widest end, so with "Любая" off and neither box ticked
  // every speed passes.
  settings.SpeedFrom = s.cbSpeedFrom ? speed(s.seSpeedFrom) : 0;
  settings.SpeedTo = s.cbSpeedTo ? speed(s.seSpeedTo) : 255;
  settings.Cameras = s.cbKam;
  settings.FillBySpeedCamera = true;
  settings.FillByDateTime = false;
  settings.Step = s.seStepValue;
  // Mode A returns here, leaving the date and time bounds untouched.
  if (!by_date_time) return;

  settings.DateFrom =
      s.DateEditFromEnabled ? ReadDateField(s.DateEditFrom) : DateTime{1995, 1, 1, 0, 0, 0};
  settings.DateTo =
      s.DateEditToEnabled ? ReadDateField(s.DateEditTo) : DateTime{9999, 1, 1, 23, 59, 59};
  settings.TimeFrom = time_from;
  settings.TimeTo = time_to;
  settings.FillBySpeedCamera = false;
  settings.FillByDateTime = true;
}

}  // namespace wq
