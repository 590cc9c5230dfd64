#pragma once
// Hand-built recordings for the GPX export and the gpx subcommand: one
// examined frame per fix, each at the head of its stretch, and the latitudes
// read back from the file written.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/export/track_point.h"
#include "core/recording/frame_header.h"
#include "core/recording/layout.h"
#include "recording_builder.h"
#include "temp_files.h"

namespace wq::test {

// One examined frame: its clock, its fix (none: blanks) and its odometer;
// `latitude_chars`, when given, replaces the latitude's nine characters.
struct Fix {
  DateTime time;
  std::optional<std::pair<double, double>> at;
  std::uint32_t distance = 0;
  const char* latitude_chars = nullptr;
};

inline constexpr int kStepUnits = 22;  // 11 monochrome records

// Erased Units (`leading_junk_units`) and then, for each fix, a stretch
// headed by the examined frame. Each examined frame heads a stretch of 11 monochrome records; only
// its first Unit carries a header, since the export skips the other ten unread.
inline std::vector<std::uint8_t> TrackRecording(const std::vector<Fix>& fixes,
                                                int leading_junk_units = 0) {
  const std::int64_t unit = kPackedUnitSize;
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(
          (leading_junk_units + kStepUnits * static_cast<std::int64_t>(fixes.size())) * unit),
      0);
  // Erased Units in front.
  std::fill_n(bytes.begin(), leading_junk_units * unit, 0xFF);
  for (std::size_t i = 0; i < fixes.size(); ++i) {
    FrameHeader h = test::MakeHeader(0x00, 5, static_cast<std::uint32_t>(i));
    h.SetDateTime(fixes[i].time);
    if (fixes[i].at)
      h.SetGps(fixes[i].at->first, fixes[i].at->second);
    else
      h.SetGpsChars("         ", "          ");
    if (fixes[i].latitude_chars) std::copy_n(fixes[i].latitude_chars, 9, h.bytes().begin() + 22);
    h.SetDistance(fixes[i].distance);
    test::PutHeader(bytes, (leading_junk_units + kStepUnits * static_cast<std::int64_t>(i)) * unit,
                    h);
  }
  return bytes;
}

inline DateTime At(int seconds) { return AddSeconds({2012, 3, 7, 14, 5, 9}, seconds); }

inline const std::pair<double, double> kMoscow{55.752057, 37.6};

// The latitudes of the points written, in order.
inline std::vector<std::string> Latitudes(const std::string& path) {
  std::vector<std::string> v;
  const std::string text = wqtest::ReadWhole(path);
  for (std::size_t at = text.find("lat=\""); at != std::string::npos;
       at = text.find("lat=\"", at + 1))
    v.push_back(text.substr(at + 5, text.find('"', at + 5) - at - 5));
  return v;
}

}  // namespace wq::test
