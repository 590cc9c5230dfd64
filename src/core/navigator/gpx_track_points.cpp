/*
 * Scans a GPX text for "<trkpt" followed by a blank and reads lat and lon from the text up to the
 * next '>'. Attribute finds a name only where a blank precedes it, so "lat" inside another
 * attribute name is not taken.
 */
#include "core/navigator/gpx_track_points.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace wq {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of attribute `name` in the tag text `tag` (between "<trkpt" and
// its '>'), as a decimal number.
std::optional<double> Attribute(std::string_view tag, std::string_view name) {
  std::size_t at = 0;
  while ((at = tag.find(name, at)) != std::string_view::npos) {
    const bool starts = at > 0 && IsBlank(tag[at - 1]);
    std::size_t i = at + name.size();
    at = i;
    if (!starts) continue;
    while (i < tag.size() && IsBlank(tag[i])) ++i;
    // A name with no '=' after it, such as "latitude", is another attribute, and the search goes
    // on.
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && IsBlank(tag[i])) ++i;
    // An unquoted value ends the search for this name with nothing.
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
    const char quote = tag[i++];
    const std::size_t end = tag.find(quote, i);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view digits = tag.substr(i, end - i);
    while (!digits.empty() && IsBlank(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && IsBlank(digits.back())) digits.remove_suffix(1);
    // from_chars takes no leading '+', so it is removed first; the fixed format reads no exponent,
    // so "5e1" stops at 'e' and fails the end check.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::fixed);
    if (digits.empty() || error != std::errc{} || ptr != digits.data() + digits.size())
      return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace

std::vector<GpsPosition> ReadGpxTrackPoints(std::string_view text) {
  std::vector<GpsPosition> points;
  constexpr std::string_view kOpen = "<trkpt";
  std::size_t at = 0;
  while ((at = text.find(kOpen, at)) != std::string_view::npos) {
    at += kOpen.size();
    if (at >= text.size() || !IsBlank(text[at])) continue;  // <trkptx> is another element
    const std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) break;
    const std::string_view tag = text.substr(at - 1, close - at + 1);
    const std::optional<double> latitude = Attribute(tag, "lat");
    const std::optional<double> longitude = Attribute(tag, "lon");
    // Scanning resumes at the '>', so the attributes already read are not searched for another
    // "<trkpt".
    at = close;
    if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
      continue;
    points.push_back({*latitude, *longitude, true});
  }
  return points;
}

}  // namespace wq
