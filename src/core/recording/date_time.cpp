/*
 * Checks calendar dates, counts seconds from the start of 2000 and formats a DateTime as text;
 * InvalidDateError builds its message from the rejected date.
 */
#include "core/recording/date_time.h"

#include <cstdio>

namespace wq {

namespace {
std::string Describe(int year, int month, int day) {
  char text[96];
  std::snprintf(text, sizeof text, "Invalid date: %04d-%02d-%02d does not exist", year, month, day);
  return text;
}
}  // namespace

InvalidDateError::InvalidDateError(int y, int m, int d)
    : std::runtime_error(Describe(y, m, d)), year(y), month(m), day(d) {}

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Months outside 1..12 have 0 days, so IsValidDate rejects them for every day.
  if (month < 1 || month > 12) return 0;
  // Gregorian rule: 2000 is leap, 2100 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool DateTime::IsValidDate(int year, int month, int day) {
  return day >= 1 && day <= DaysInMonth(year, month);
}

std::int64_t DateTime::SecondsSince2000() const {
  std::int64_t days = 0;
  // Years before 2000 add no days.
  for (int y = 2000; y < year; ++y)
    days += (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 366 : 365;
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  // For example, 2001-03-02 gives 366 + 31 + 28 + 1 = 426 days.
  days += day - 1;
  return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

std::string DateTime::Iso() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return text;
}

std::string DateTime::FileName() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d", year, month, day, hour, minute,
                second);
  return text;
}

}  // namespace wq
