#pragma once
// A track point as the GPX exports write it and the navigator map draws it:
// the point time (the frame's clock is four hours ahead of UTC as far as the
// track is concerned) and the three lines of a GPX track point.

#include <cstdint>
#include <string>

#include "recording/date_time.h"

namespace wq {

/// Hours between a frame's clock and the time written into a track.
inline constexpr int kTrackHoursBehind = 4;

/// `time` shifted by `seconds` (negative: back), across days, months and
/// years.
DateTime AddSeconds(const DateTime& time, std::int64_t seconds);

/// The point time: the frame's date-time minus exactly 4 hours.
DateTime PointTime(const DateTime& frame_time);

/// Whole milliseconds since the start of the date-time scale (midnight of
/// 30 December 1899), the measure of the spacing test.
std::int64_t TrackMilliseconds(const DateTime& time);

/// A coordinate in decimal degrees as a track writes it: 7 significant
/// digits, shortest form (no trailing zeros, no point for a whole number),
/// always a decimal point whatever the locale, and never an exponent, since
/// a GPX coordinate is a plain decimal (1.666667E-6 is written 0.000001666667).
/// 55.752057 gives "55.75206", 37.6 gives "37.6".
std::string TrackNumberText(double degrees);

/// The point time's date and time texts: "YYYY-MM-DDTHH:NN:SS.000Z".
std::string TrackTimeText(const DateTime& point_time);

/// The three lines of a track point, each ending in CR LF:
/// <trkpt lat="LAT" lon="LON">, <time>TIME</time>, </trkpt>.
std::string TrackPointText(double latitude, double longitude, const DateTime& point_time);

}  // namespace wq
