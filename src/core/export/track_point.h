#pragma once
// A track point as the GPX exports write it and the navigator map draws it:
// the point time (the frame's time less the hours the recorder's clock runs
// ahead of UTC) and the three lines of a GPX track point.

#include <cstdint>
#include <string>

#include "core/export/track_settings.h"
#include "core/recording/date_time.h"

namespace wq {

/// `time` shifted by `seconds` (negative: back), across days, months and
/// years.
DateTime AddSeconds(const DateTime& time, std::int64_t seconds);

/// The point time: the frame's date-time less `utc_offset_hours` (the hours
/// the recorder's clock is ahead of UTC; whole and half hours), written as
/// UTC.
DateTime PointTime(const DateTime& frame_time, double utc_offset_hours = kDefaultUtcOffset);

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
