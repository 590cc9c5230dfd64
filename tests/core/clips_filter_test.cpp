// The filter dialog as data: its enabling rules, the reading of its date and
// time fields, and "Заполнить лист" turning the controls into the settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clips/search_settings.h"

namespace wq {
namespace {

const DateTime kToday{2021, 6, 9, 0, 0, 0};

TEST(FilterFields, TimeTextsReadAsSecondsOfTheDay) {
  struct Case {
    const char* text;
    int seconds;  // -1: not a time
  };
  const std::vector<Case> cases = {
      {"00:00", 0},  {"23:59", 86340}, {" 9:05", 32700}, {"9:05", 32700}, {"09:05", 32700},
      {"24:00", -1}, {"12:60", -1},    {"  :  ", -1},    {"12:7_", -1},   {"", -1},
      {"1205", -1},  {"12:05:30", -1}, {"-1:00", -1},    {"123:00", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.seconds < 0) {
      EXPECT_THROW(ReadTimeField(c.text), InvalidTimeError);
    } else {
      EXPECT_EQ(ReadTimeField(c.text), c.seconds);
    }
  }
}

TEST(FilterFields, DateTextsReadAsDatesOrTheEmptyDate) {
  struct Case {
    const char* text;
    DateTime date;
  };
  const std::vector<Case> cases = {
      {"05.03.2012", {2012, 3, 5, 0, 0, 0}},
      {"5.3.2012", {2012, 3, 5, 0, 0, 0}},
      {"29.02.2012", {2012, 2, 29, 0, 0, 0}},
      {"29.02.2013", kEmptyDate},
      {"31.04.2012", kEmptyDate},
      {"  .  .    ", kEmptyDate},
      {"05.03.12", kEmptyDate},
      {"05/03/2012", kEmptyDate},
      {"", kEmptyDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadDateField(c.text), c.date);
  }
  EXPECT_EQ(DateFieldText({2012, 3, 5, 0, 0, 0}), "05.03.2012");
}

TEST(FilterRules, AnyBoxesEnableTheirGroups) {
  FilterDialogState d;
  d.cbDateAny = false;
  ApplyFilterRules(d, FilterBox::Any, kToday);
  EXPECT_TRUE(d.cbDateFromEnabled && d.cbDateToEnabled);
  EXPECT_FALSE(d.DateEditFromEnabled || d.DateEditToEnabled);  // their boxes are off
  EXPECT_EQ(d.DateEditFrom, kEmptyDateText);

  // A date field that becomes enabled with no date in it starts from today;
  // one that holds a date keeps it.
  d.cbDateFrom = true;
  d.DateEditTo = "01.02.2011";
  d.cbDateTo = true;
  ApplyFilterRules(d, FilterBox::Other, kToday);
  EXPECT_TRUE(d.DateEditFromEnabled && d.DateEditToEnabled);
  EXPECT_EQ(d.DateEditFrom, "09.06.2021");
  EXPECT_EQ(d.DateEditTo, "01.02.2011");

  // The time group: the same rules, no default text.
  d.cbTimeAny = false;
  d.cbTimeTo = true;
  ApplyFilterRules(d, FilterBox::Any, kToday);
  EXPECT_TRUE(d.cbTimeFromEnabled && d.cbTimeToEnabled);
  EXPECT_FALSE(d.mEditTimeFromEnabled);
  EXPECT_TRUE(d.mEditTimeToEnabled);
  EXPECT_EQ(d.mEditTimeTo, "23:59");

  // "Любая" date back on: boxes and fields disabled, the ticks stay.
  d.cbDateAny = true;
  ApplyFilterRules(d, FilterBox::Any, kToday);
  EXPECT_FALSE(d.cbDateFromEnabled || d.cbDateToEnabled || d.DateEditFromEnabled ||
               d.DateEditToEnabled);
  EXPECT_TRUE(d.cbDateFrom && d.cbDateTo);
}

TEST(FilterRules, SpeedAndCameraFollowOnlyTheirAnyBoxes) {
  FilterDialogState d;
  d.cbSpeedAny = false;
  d.cbKamAny = false;
  // A click on another box leaves the speed and camera groups as they were.
  ApplyFilterRules(d, FilterBox::Other, kToday);
  EXPECT_FALSE(d.SpeedControlsEnabled);
  EXPECT_FALSE(d.KamBoxesEnabled);

  ApplyFilterRules(d, FilterBox::Any, kToday);
  // The spin fields are enabled though "От" and "До" are off.
  EXPECT_TRUE(d.SpeedControlsEnabled);
  EXPECT_TRUE(d.KamBoxesEnabled);
  d.cbKam = {false, true, false, false};
  ApplyFilterRules(d, FilterBox::Other, kToday);
  EXPECT_EQ(d.cbKam, (std::array<bool, 4>{false, true, false, false}));

  // "Любая" camera back on switches all four on and disables them.
  d.cbKamAny = true;
  ApplyFilterRules(d, FilterBox::Any, kToday);
  EXPECT_EQ(d.cbKam, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_FALSE(d.KamBoxesEnabled);
}

TEST(FillList, AllAnyGivesModeAWithEverythingOn) {
  FilterDialogState d;
  SearchSettings s;
  s.FillByDateTime = true;  // left from an earlier search
  FillList(d, s);
  EXPECT_TRUE(s.FillBySpeedCamera);
  EXPECT_FALSE(s.FillByDateTime);
  EXPECT_FALSE(s.SpeedFilterOn);
  EXPECT_EQ(s.Cameras, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(s.Step, 100);
}

TEST(FillList, SpeedRangeFromTheTickedBoxes) {
  struct Case {
    bool from, to;
    int from_value, to_value;
    int speed_from, speed_to;
  };
  const std::vector<Case> cases = {
      {false, true, 30, 60, 0, 60},
      {true, false, 30, 60, 30, 255},
      {true, true, 30, 60, 30, 60},
      {false, false, 30, 60, 0, 255},
  };
  for (const Case& c : cases) {
    FilterDialogState d;
    d.cbSpeedAny = false;
    ApplyFilterRules(d, FilterBox::Any, kToday);
    d.cbSpeedFrom = c.from;
    d.cbSpeedTo = c.to;
    d.seSpeedFrom = c.from_value;
    d.seSpeedTo = c.to_value;
    SearchSettings s;
    FillList(d, s);
    EXPECT_TRUE(s.SpeedFilterOn);
    EXPECT_EQ(s.SpeedFrom, c.speed_from);
    EXPECT_EQ(s.SpeedTo, c.speed_to);
  }
}

TEST(FillList, BoundsComeFromTheEnabledFieldsOnly) {
  FilterDialogState d;
  d.cbDateAny = false;
  d.cbTimeAny = false;
  ApplyFilterRules(d, FilterBox::Any, kToday);
  d.cbDateFrom = true;
  d.cbTimeTo = true;
  ApplyFilterRules(d, FilterBox::Other, kToday);
  d.DateEditFrom = "05.03.2012";
  d.DateEditTo = "06.03.2012";  // its box is off: not used
  d.mEditTimeFrom = "07:00";    // likewise
  d.seStepValue = 20000;
  SearchSettings s;
  FillList(d, s);
  EXPECT_TRUE(s.FillByDateTime);
  EXPECT_FALSE(s.FillBySpeedCamera);
  EXPECT_EQ(s.DateFrom, (DateTime{2012, 3, 5, 0, 0, 0}));
  EXPECT_EQ(s.DateTo, (DateTime{9999, 1, 1, 23, 59, 59}));
  EXPECT_EQ(s.TimeFrom, 0);
  EXPECT_EQ(s.TimeTo, 23 * 3600 + 59 * 60);  // the default text "23:59": seconds 0
  EXPECT_EQ(s.Step, 20000);

  // "Любое" time back on: the ticked "До" box still chooses mode B, but its
  // field is disabled and the bound is the whole day again.
  d.cbTimeAny = true;
  ApplyFilterRules(d, FilterBox::Any, kToday);
  FillList(d, s);
  EXPECT_TRUE(s.FillByDateTime);
  EXPECT_EQ(s.TimeTo, 86399);

  // Mode A leaves the bounds of the last mode B search as they were.
  FilterDialogState plain;
  FillList(plain, s);
  EXPECT_TRUE(s.FillBySpeedCamera);
  EXPECT_EQ(s.DateFrom, (DateTime{2012, 3, 5, 0, 0, 0}));
}

TEST(FillList, ATimeThatIsNoTimeChangesNothing) {
  FilterDialogState d;
  d.cbTimeAny = false;
  d.cbSpeedAny = false;
  ApplyFilterRules(d, FilterBox::Any, kToday);
  d.cbTimeFrom = true;
  ApplyFilterRules(d, FilterBox::Other, kToday);
  d.mEditTimeFrom = "25:00";
  SearchSettings s;
  EXPECT_THROW(FillList(d, s), InvalidTimeError);
  EXPECT_FALSE(s.FillBySpeedCamera || s.FillByDateTime || s.SpeedFilterOn);

  // A bad text in a disabled field is never read.
  d.cbTimeFrom = false;
  ApplyFilterRules(d, FilterBox::Other, kToday);
  d.cbDateFrom = true;  // mode B through the date box alone
  EXPECT_NO_THROW(FillList(d, s));
  EXPECT_TRUE(s.FillByDateTime);
}

TEST(FillList, StepOutsideItsRangeIsRefused) {
  for (const std::int32_t step : {0, kMaxSearchStep + 1}) {
    FilterDialogState d;
    d.seStepValue = step;
    SearchSettings s;
    EXPECT_THROW(FillList(d, s), std::invalid_argument);
  }
}

}  // namespace
}  // namespace wq
