#pragma once
// Reading the points of a GPX track back, for the navigator's "GPX" button
// that draws a saved track on the map.

#include <string_view>
#include <vector>

#include "core/recording/frame_header.h"

namespace wq {

/// The track points of a GPX text in order: the `lat` and `lon` attributes
/// of every <trkpt> element, in either order and with either quote. A point
/// whose numbers are missing, do not read as decimals, or lie beyond 90
/// degrees of latitude or 180 of longitude is passed over. Every point
/// returned is valid.
std::vector<GpsPosition> ReadGpxTrackPoints(std::string_view text);

}  // namespace wq
