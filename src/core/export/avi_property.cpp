/*
 * Reads and writes the AVI export's settings keys and holds the dialog's rules that are not about
 * widgets: defaults, sizes that follow a proportion, the pixel format, file names and the build of
 * TAviProperty. ReadAviSettings relies on each key's declared range and falls back to the program
 * folder for the path. BuildAviProperty turns the dialog's values into export parameters, and
 * AviSettingsAfterBuild records the values used while keeping the previous handler.
 */
#include "core/export/avi_property.h"

#include <algorithm>
#include <cmath>

#include "core/export/avi_codec.h"
#include "core/platform/ini_file.h"

namespace wq {

// A handler of 0 counts as known, because FindAviCodec maps 0 to Motion JPEG.
bool IsKnownAviHandler(int handler) { return FindAviCodec(handler) != nullptr; }

AviSettings ReadAviSettings(const IniFile& ini, std::string_view program_folder) {
  using namespace avi_keys;
  AviSettings s;
  s.avi_path = ini.ReadString(kSection, kAviPath, "");
  // The write-only keys (delay, height, width) are not read here, so they keep their struct
  // defaults.
  if (s.avi_path.empty()) s.avi_path = std::string(program_folder);
  s.pixel_format_index = kAviPixelFormat.Read(ini);
  s.proportions = kAviProportions.Read(ini);
  s.compression = kAviCompression.Read(ini);
  s.multipl = kAviMultipl.Read(ini);
  s.handler = kHandler.Read(ini);
  return s;
}

void WriteAviSettings(IniFile& ini, const AviSettings& s) {
  using namespace avi_keys;
  ini.WriteString(kSection, kAviPath, s.avi_path);
  ini.WriteInteger(kSection, kAviDelay, s.delay);
  ini.WriteInteger(kSection, kAviHeight, s.height);
  ini.WriteInteger(kSection, kAviWidth, s.width);
  kAviPixelFormat.Write(ini, s.pixel_format_index);
  kAviProportions.Write(ini, s.proportions);
  kAviCompression.Write(ini, s.compression);
  kAviMultipl.Write(ini, s.multipl);
  kHandler.Write(ini, s.handler);
}

void ApplyAviDialogDefaults(AviDialogValues& v) {
  v.pixel_format_index = 1;
  v.rate = 5;
  v.proportions = false;
  v.compression = true;
  v.width = 340;
  v.height = 256;
  v.multipl = false;
}

namespace {

// The proportion arithmetic runs in extended precision, as the dialog's
// always did, so that sizes near a whole number truncate the same way.
int TruncSize(long double value) {
  // Non-finite or non-positive results give 0, which the callers turn into 1. The cap is applied
  // before the cast, so a huge quotient cannot overflow int.
  if (!std::isfinite(value) || value <= 0) return 0;
  return static_cast<int>(std::min<long double>(std::trunc(value), kAviDialogMaxSize));
}

bool UsableProportion(double proportion) { return std::isfinite(proportion) && proportion > 0; }

}  // namespace

AviFrameSize FollowWidth(int width, double proportion) {
  AviFrameSize s{std::max(width, 1), 0};
  // A NaN, infinite, zero or negative proportion keeps the width and gives a height of 1.
  if (!UsableProportion(proportion)) return {s.width, 1};
  const long double p = proportion;
  s.height = TruncSize(s.width / p);
  // For example, width 1 and proportion 4 give trunc(0.25) = 0, so the height becomes 1 and the
  // width trunc(4) = 4.
  if (s.height == 0) {
    s.height = 1;
    s.width = std::max(TruncSize(s.height * p), 1);
  }
  return s;
}

AviFrameSize FollowHeight(int height, double proportion) {
  AviFrameSize s{0, std::max(height, 1)};
  if (!UsableProportion(proportion)) return {1, s.height};
  const long double p = proportion;
  s.width = TruncSize(s.height * p);
  // For example, height 1 and proportion 0.25 give width 0, so the width becomes 1 and the height
  // trunc(4) = 4.
  if (s.width == 0) {
    s.width = 1;
    s.height = std::max(TruncSize(s.width / p), 1);
  }
  return s;
}

AviPixelFormat PixelFormatFromIndex(int index) {
  if (index == 0) return AviPixelFormat::Bits16;
  if (index == 2) return AviPixelFormat::Bits32;
  // Every other index, out-of-range ones included, gives 24 bits.
  return AviPixelFormat::Bits24;
}

std::string WithAviExtension(std::string name) {
  // The test is case-sensitive and matches anywhere in the name: "clip.AVI" becomes
  // "clip.AVI.avi", while "a.avi.bak" is left as it is.
  if (name.find(".avi") == std::string::npos) name += ".avi";
  return name;
}

std::string AviFolderOf(const std::string& file_name) {
  // Only '/' counts as a separator, so a name with only backslashes gives an empty folder.
  const auto slash = file_name.find_last_of('/');
  return slash == std::string::npos ? std::string() : file_name.substr(0, slash + 1);
}

std::string ProposedBlockAviName(const std::string& avi_path, const std::string& start_name) {
  return avi_path + start_name + ".avi";
}

std::string BatchAviName(const std::string& recording_path, const std::string& argument) {
  if (!IsBatchAviSwitch(argument)) return argument;
  std::string name;
  name.reserve(recording_path.size() + 8);
  for (std::size_t i = 0; i < recording_path.size();) {
    // Every ".wq" in the path is replaced, not just a final one: "/rec/a.wq" gives "/rec/a.avi".
    if (recording_path.compare(i, 3, ".wq") == 0) {
      name += ".avi";
      i += 3;
    } else {
      name += recording_path[i++];
    }
  }
  return name;
}

AviBuild BuildAviProperty(const AviDialogValues& v, CameraLayout main_layout) {
  AviBuild b;
  // Compose mode needs the check box and a main layout other than Quad.
  b.compose = v.multipl && main_layout != CameraLayout::Quad;
  TAviProperty& p = b.property;
  p.file_name = v.file_name;
  // One frame is written for every two pictures taken: half the pictures'
  // rate, kept exact as rate / 2 (halving by integer division would make 5
  // pictures a second play back at 2 frames a second, a quarter too slow).
  p.rate = v.rate <= 0 ? 1 : v.rate;
  p.scale = b.compose ? 2 : 1;
  p.height = v.height;
  // For example, width 340 in compose mode gives frames 680 wide at rate 5 / scale 2, which is 2.5
  // frames a second.
  p.width = b.compose ? v.width * 2 : v.width;
  p.pixel_format = PixelFormatFromIndex(v.pixel_format_index);
  p.keep_proportions = v.proportions;
  p.compression = v.compression;
  return b;
}

AviSettings AviSettingsAfterBuild(const AviDialogValues& v, const AviSettings& previous) {
  AviSettings s = previous;
  // AviPath becomes the chosen file's folder, which ProposedBlockAviName later prefixes. Handler
  // comes unchanged from `previous`.
  s.avi_path = AviFolderOf(v.file_name);
  s.delay = v.rate;
  s.height = v.height;
  s.width = v.width;
  s.pixel_format_index = v.pixel_format_index;
  s.proportions = v.proportions;
  s.compression = v.compression;
  s.multipl = v.multipl;
  return s;
}

bool IsStandardAviSize(int width, int height) {
  static constexpr AviFrameSize kSizes[] = {
      {340, 256}, {640, 480}, {680, 512}, {800, 600}, {1024, 768}};
  // Only an exact match counts: 340 x 256 doubled by compose mode gives 680 x 512, which is in the
  // list.
  return std::any_of(std::begin(kSizes), std::end(kSizes),
                     [&](const AviFrameSize& s) { return s.width == width && s.height == height; });
}

}  // namespace wq
