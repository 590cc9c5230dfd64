/*
 * Maps a user quality to the encoder's quality factor and picks MP4 or AVI by a name's ending.
 */
#include "core/export/mp4_settings.h"

#include <algorithm>

#include "core/export/avi_property.h"

namespace wq {

int Mp4Crf(int quality) {
  const int q = std::clamp(quality, kMp4MinQuality, kMp4MaxQuality);
  // 51 - 0.51 q in hundredths, so that the halfway case (q = 50) is exact.
  const int hundredths = 5100 - 51 * q;
  int crf = hundredths / 100;
  const int rest = hundredths % 100;
  // Halves go to even: q = 50 gives 2550, so crf 25 with rest 50, and odd 25 becomes 26.
  if (rest > 50 || (rest == 50 && crf % 2 == 1)) ++crf;
  return std::max(crf, 1);
}

bool IsMp4Name(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view end = name.substr(name.size() - 4);
  static constexpr std::string_view kLower = ".mp4", kUpper = ".MP4";
  for (std::size_t i = 0; i < 4; ++i) {
    // Each character matches either case on its own, so ".Mp4" passes too.
    if (end[i] != kLower[i] && end[i] != kUpper[i]) return false;
  }
  return true;
}

std::string WithVideoExtension(std::string name) {
  if (IsMp4Name(name)) return name;
  return WithAviExtension(std::move(name));
}

}  // namespace wq
