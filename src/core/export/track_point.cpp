/*
 * Converts calendar date-times to and from counts of seconds on a proleptic Gregorian calendar. It
 * uses that to shift frame times to UTC, to measure times in milliseconds from the start of the
 * date-time scale, and to write GPX track point text. Coordinates are printed by hand from a
 * 12-digit scientific form rounded to 7 significant digits, and times to whole seconds.
 */
#include "core/export/track_point.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace wq {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March so the leap day falls last in the year: January and February
  // belong to the year before, so 1970-01-01 is day 306 of March-based 1969.
  y -= m <= 2;
  // An era of 400 years is exactly 146097 days, and the subtraction makes the division round down
  // for negative years. Trace for 1970-01-01: era 4, year of era 369, day of era 135080, and 4 x
  // 146097 + 135080 - 719468 = 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  // Shifts day 0 to the March-based epoch, then splits off era, year of era, day of year and month
  // counted from March. Months 10 and 11 of that count become January and February of the next
  // year.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// The day the date-time scale counts from.
constexpr std::int64_t kScaleStartDay = DaysFromCivil(1899, 12, 30);

// Seconds since 1970-01-01 00:00:00. The fields are not range-checked, so an hour or minute beyond
// its range simply carries into the next unit.
std::int64_t SecondsOf(const DateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 +
         t.second;
}

DateTime FromSeconds(std::int64_t s) {
  // Division truncates toward zero, so a negative remainder is moved into the previous day: -1 s
  // gives day -1 and 86399 s, that is 1969-12-31 23:59:59.
  std::int64_t days = s / kSecondsPerDay;
  std::int64_t rest = s % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

// Significant digits of a track coordinate.
constexpr int kTrackDigits = 7;
// Digits kept before rounding to kTrackDigits: enough to see the decimal
// value the position stands for (a multiple of 1/600000 degree) through the
// binary noise of its computation, so that a value halfway between two
// 7-digit texts rounds up as its decimal form says.
constexpr int kExactDigits = 12;

}  // namespace

DateTime AddSeconds(const DateTime& time, std::int64_t seconds) {
  return FromSeconds(SecondsOf(time) + seconds);
}

DateTime PointTime(const DateTime& frame_time, double utc_offset_hours) {
  // The offset is rounded to whole seconds. With 4 hours, 14400 s are taken off, so a frame at
  // 2010-01-01 02:00:00 gives 2009-12-31 22:00:00.
  return AddSeconds(frame_time, -std::llround(utc_offset_hours * 3600));
}

std::int64_t TrackMilliseconds(const DateTime& time) {
  // kScaleStartDay is -25569, so 1970-01-01 00:00:00 gives 25569 x 86400 x 1000 = 2209161600000
  // ms.
  return (SecondsOf(time) - kScaleStartDay * kSecondsPerDay) * 1000;
}

std::string TrackNumberText(double degrees) {
  // Zero, infinities and NaN all give "0". The digits come from the magnitude, and the sign is put
  // back when the text is assembled.
  if (!std::isfinite(degrees) || degrees == 0) return "0";
  // to_chars never looks at the locale: the point stays a point.
  char text[64];
  // Precision 11 in scientific form yields 12 digits as d.ddddddddddde±xx; for example, 55.752057
  // gives "5.57520570000e+01".
  const auto result = std::to_chars(text, text + sizeof text, std::fabs(degrees),
                                    std::chars_format::scientific, kExactDigits - 1);
  const std::string_view s(text, static_cast<std::size_t>(result.ptr - text));
  const std::size_t e = s.find('e');
  std::string digits;
  digits += s[0];
  digits.append(s.substr(2, e - 2));
  int exponent = 0;
  {
    std::string_view ex = s.substr(e + 1);
    const bool negative = ex.front() == '-';
    if (ex.front() == '-' || ex.front() == '+') ex.remove_prefix(1);
    std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
    if (negative) exponent = -exponent;
  }
  // Round to 7 significant digits, halves away from zero.
  const bool up = digits[kTrackDigits] >= '5';
  digits.resize(kTrackDigits);
  if (up) {
    int i = kTrackDigits - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
      digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++digits[static_cast<std::size_t>(i)];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  std::string out = degrees < 0 ? "-" : "";
  // The point is placed by the exponent. Below 0, the digits follow "0." and -exponent-1 zeros
  // (exponent -6 gives 0.000001...). At or past the last digit, zeros are padded (120 has digits
  // 12 and exponent 2, giving "120"). Otherwise the point goes after exponent+1 digits, as in
  // "55.75206".
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else if (exponent + 1 >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(exponent + 1 - n), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  return out;
}

std::string TrackTimeText(const DateTime& t) {
  char text[96];
  // Seconds are always written with ".000", and the buffer leaves room for any int year.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.000Z", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return text;
}

std::string TrackPointText(double latitude, double longitude, const DateTime& point_time) {
  std::string text = "<trkpt lat=\"";
  text += TrackNumberText(latitude);
  text += "\" lon=\"";
  text += TrackNumberText(longitude);
  text += "\">\r\n<time>";
  text += TrackTimeText(point_time);
  text += "</time>\r\n</trkpt>\r\n";
  return text;
}

}  // namespace wq
