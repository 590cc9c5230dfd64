#include "export/avi_property.h"

#include <algorithm>
#include <cmath>

#include "platform/ini_file.h"

namespace wq {

AviSettings ReadAviSettings(const IniFile& ini, std::string_view program_folder) {
  using namespace avi_keys;
  AviSettings s;
  s.avi_path = ini.ReadString(kSection, kAviPath, "");
  if (s.avi_path.empty()) s.avi_path = std::string(program_folder);
  s.pixel_format_index = ini.ReadInteger(kSection, kAviPixelFormat, 1);
  s.proportions = ini.ReadBool(kSection, kAviProportions, true);
  s.compression = ini.ReadBool(kSection, kAviCompression, false);
  s.multipl = ini.ReadBool(kSection, kAviMultipl, false);
  s.handler = ini.ReadInteger(kHandlerSection, kHandler, 0);
  return s;
}

void WriteAviSettings(IniFile& ini, const AviSettings& s) {
  using namespace avi_keys;
  ini.WriteString(kSection, kAviPath, s.avi_path);
  ini.WriteInteger(kSection, kAviDelay, s.delay);
  ini.WriteInteger(kSection, kAviHeight, s.height);
  ini.WriteInteger(kSection, kAviWidth, s.width);
  ini.WriteInteger(kSection, kAviPixelFormat, s.pixel_format_index);
  ini.WriteBool(kSection, kAviProportions, s.proportions);
  ini.WriteBool(kSection, kAviCompression, s.compression);
  ini.WriteBool(kSection, kAviMultipl, s.multipl);
  ini.WriteInteger(kHandlerSection, kHandler, s.handler);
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
  if (!std::isfinite(value) || value <= 0) return 0;
  return static_cast<int>(std::min<long double>(std::trunc(value), kAviDialogMaxSize));
}

bool UsableProportion(double proportion) { return std::isfinite(proportion) && proportion > 0; }

}  // namespace

AviFrameSize FollowWidth(int width, double proportion) {
  AviFrameSize s{std::max(width, 1), 0};
  if (!UsableProportion(proportion)) return {s.width, 1};
  const long double p = proportion;
  s.height = TruncSize(s.width / p);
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
  if (s.width == 0) {
    s.width = 1;
    s.height = std::max(TruncSize(s.width / p), 1);
  }
  return s;
}

AviPixelFormat PixelFormatFromIndex(int index) {
  if (index == 0) return AviPixelFormat::Bits16;
  if (index == 2) return AviPixelFormat::Bits32;
  return AviPixelFormat::Bits24;
}

std::string WithAviExtension(std::string name) {
  if (name.find(".avi") == std::string::npos) name += ".avi";
  return name;
}

std::string AviFolderOf(const std::string& file_name) {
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
  b.compose = v.multipl && main_layout != CameraLayout::Quad;
  TAviProperty& p = b.property;
  p.file_name = v.file_name;
  p.rate = b.compose ? v.rate / 2 : v.rate;
  if (p.rate <= 0) p.rate = 1;
  p.height = v.height;
  p.width = b.compose ? v.width * 2 : v.width;
  p.pixel_format = PixelFormatFromIndex(v.pixel_format_index);
  p.keep_proportions = v.proportions;
  p.compression = v.compression;
  return b;
}

AviSettings AviSettingsAfterBuild(const AviDialogValues& v, const AviSettings& previous) {
  AviSettings s = previous;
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
  static constexpr AviFrameSize kSizes[] = {{340, 256}, {640, 480}, {680, 512}, {800, 600}, {1024, 768}};
  return std::any_of(std::begin(kSizes), std::end(kSizes),
                     [&](const AviFrameSize& s) { return s.width == width && s.height == height; });
}

}  // namespace wq
