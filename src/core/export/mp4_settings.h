#pragma once
// The rules of the MP4 (H.264) export that are not about its file: which
// names choose it, the quality a user picks and the constant-quality factor
// it stands for, and the settings key that keeps the quality.

#include <string>
#include <string_view>

#include "core/platform/ini_keys.h"

namespace wq {

/// The quality of the codec dialog's "H.264 (MP4)": 1 (smallest file) to
/// 100 (best picture).
inline constexpr int kMp4MinQuality = 1, kMp4MaxQuality = 100, kMp4DefaultQuality = 60;

/// The codec dialog's name of the MP4 export's codec.
inline constexpr std::string_view kMp4CodecName = "H.264 (MP4)";

namespace mp4_keys {
/// The quality chosen last, kept beside the AVI codec's `Handler`.
inline constexpr IntKey kMp4Quality{"Avi",          "Mp4Quality",   kMp4DefaultQuality,
                                    kMp4MinQuality, kMp4MaxQuality, OutOfRange::Clamp};
}  // namespace mp4_keys

/// The constant-quality factor of `quality` (brought into 1..100):
/// round(51 - 0.51 x quality), halves to even, but at least 1: a factor of 0
/// makes the encoder switch to its lossless profile, which most players
/// (browsers, phones) cannot decode.
int Mp4Crf(int quality);

/// `name` ends in ".mp4", in any case: the export writes MP4.
bool IsMp4Name(std::string_view name);

/// The name the video export writes: a name ending in ".mp4" (any case) as
/// it is, any other with ".avi" appended unless it contains ".avi".
std::string WithVideoExtension(std::string name);

}  // namespace wq
