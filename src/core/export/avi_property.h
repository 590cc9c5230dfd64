#pragma once
// The parameters of an AVI export (TAviProperty), the settings keys the AVI
// dialog reads and writes, and the rules of the dialog and of the batch mode
// that are not about widgets: proportions, defaults, file names, the build of
// the parameters from the dialog's values.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/export/avi_writer.h"
#include "core/platform/ini_keys.h"
#include "core/player/camera_layout.h"

namespace wq {

class IniFile;

/// A `Handler` the writer can honour: 0 or the code of one of the codecs.
bool IsKnownAviHandler(int handler);

/// Settings file sections and keys of the AVI export. The keys that are read
/// are declared with their ranges: whatever the file holds is brought into
/// them when read.
namespace avi_keys {
inline constexpr std::string_view kSection = "AviSave";
inline constexpr std::string_view kAviPath = "AviPath";
inline constexpr IntKey kAviPixelFormat{kSection, "AviPixelFormat", 1, 0, 2};
inline constexpr BoolKey kAviProportions{kSection, "AviProportions", true};
inline constexpr BoolKey kAviCompression{kSection, "AviCompression", false};
inline constexpr BoolKey kAviMultipl{kSection, "AviMultipl", false};
inline constexpr std::string_view kAviDelay = "AviDelay";
inline constexpr std::string_view kAviHeight = "AviHeight";
inline constexpr std::string_view kAviWidth = "AviWidth";
inline constexpr std::string_view kHandlerSection = "Avi";
/// Any code outside the codecs (-1, a compressor of another system) reads as
/// 0, the default codec.
inline constexpr IntKey kHandler{kHandlerSection,     "Handler",         0, INT32_MIN, INT32_MAX,
                                 OutOfRange::Default, &IsKnownAviHandler};
}  // namespace avi_keys

/// The settings keys of the AVI export as plain data.
struct AviSettings {
  std::string avi_path;        ///< `AviPath`: folder of the last file, with the trailing separator
  int pixel_format_index = 1;  ///< `AviPixelFormat`: 0 16 bits, 1 24 bits, 2 32 bits
  bool proportions = true;     ///< `AviProportions`: "Сохранять пропорции"
  bool compression = false;    ///< `AviCompression`: "Применить компрессию"
  bool multipl = false;  ///< `AviMultipl`: "Компоновать камеры в один кадр"
  int delay = 5;         ///< `AviDelay`: written, never read
  int height = 0;        ///< `AviHeight`: written, never read
  int width = 0;         ///< `AviWidth`: written, never read (before doubling)
  std::int32_t handler = 0;  ///< `Avi`/`Handler`: the codec chosen last
};

/// Reads the keys that are read, each brought into its range (`AviPath`
/// falls back to `program_folder` when missing or empty); the write-only
/// keys keep their defaults.
AviSettings ReadAviSettings(const IniFile& ini, std::string_view program_folder);
/// Writes every key of the export, `Handler` included.
void WriteAviSettings(IniFile& ini, const AviSettings& settings);

/// The values of the AVI dialog (`TAviDlgForm`).
struct AviDialogValues {
  std::string file_name = "C:\\Temp.Avi";  ///< `edFileName`
  int pixel_format_index = 1;              ///< `cbPixelFormat`
  int rate = 24;                           ///< `seDelay`, 1..100
  int width = 300;                         ///< `seWidth`
  int height = 300;                        ///< `seHeight`
  bool proportions = false;                ///< `cbProportions`
  bool compression = true;                 ///< `cbCompression`
  bool multipl = false;                    ///< `cbMultipl`
};

/// "Параметры по умолчанию": quality index 1, 5 frames per second,
/// proportions off, compression on, 340 x 256, compose off. The file name
/// stays as it is.
void ApplyAviDialogDefaults(AviDialogValues& values);

/// The dialog's ranges.
inline constexpr int kAviDialogMinRate = 1, kAviDialogMaxRate = 100;
inline constexpr int kAviDialogMinSize = 1, kAviDialogMaxSize = 100000;

/// A width and height that follow each other.
struct AviFrameSize {
  int width = 0;
  int height = 0;
};

/// The width was changed with proportions on (`proportion` = width / height
/// when the dialog became active): a width of 0 becomes 1; height = width /
/// proportion, truncated; a height of 0 becomes 1 and the width is then
/// height x proportion, truncated.
AviFrameSize FollowWidth(int width, double proportion);
/// The mirror image for a changed height: width = height x proportion,
/// truncated; a zero width becomes 1 and the height is then width /
/// proportion, truncated.
AviFrameSize FollowHeight(int height, double proportion);

/// Quality index to pixel format: 0 is 16 bits, 2 is 32 bits, any other 24.
AviPixelFormat PixelFormatFromIndex(int index);

/// `name` with ".avi" appended unless it contains ".avi" (case-sensitive).
std::string WithAviExtension(std::string name);

/// The folder part of `file_name` with its trailing separator (what
/// `AviPath` keeps); empty when it has none.
std::string AviFolderOf(const std::string& file_name);

/// The name the block export proposes: `avi_path` + the recording start name
/// + ".avi".
std::string ProposedBlockAviName(const std::string& avi_path, const std::string& start_name);

/// The batch mode's output name: for a second argument "/a" or "/A" the
/// recording's path with every ".wq" replaced by ".avi" (case-sensitive, so
/// a path written ".WQ" is left as it is and names the recording itself);
/// any other argument is the AVI path as given.
std::string BatchAviName(const std::string& recording_path, const std::string& argument);

/// The batch mode is asked for by a second command-line argument.
inline bool IsBatchAviSwitch(std::string_view argument) {
  return argument == "/a" || argument == "/A";
}

/// The export parameters (`TAviProperty`), built from the dialog.
struct TAviProperty {
  std::string file_name;  ///< full path of the AVI file
  /// Frames per second = rate / scale: compose mode writes one frame for
  /// every two pictures, so its scale is 2 and the rate stays the pictures'.
  int rate = 5;                                          ///< at least 1
  int scale = 1;                                         ///< 1, or 2 in compose mode
  int height = 0;                                        ///< frame height
  int width = 0;                                         ///< frame width (doubled in compose mode)
  AviPixelFormat pixel_format = AviPixelFormat::Bits24;  ///< 16, 24 or 32 bits
  bool keep_proportions = false;  ///< "Сохранять пропорции"
  bool compression = false;       ///< "Применить компрессию"
};

/// The parameters and whether compose mode is in force for them.
struct AviBuild {
  TAviProperty property;
  /// "Компоновать камеры в один кадр" was on and the main layout is not Quad:
  /// the rate is halved exactly (a scale of 2: 5 pictures a second give 2.5
  /// frames a second) and the width doubled.
  bool compose = false;
};

/// Builds the parameters from the dialog's values for the main window's
/// camera layout.
AviBuild BuildAviProperty(const AviDialogValues& values, CameraLayout main_layout);

/// The settings keys after a build: `AviPath` the folder of the file name,
/// `AviDelay`, `AviHeight`, `AviWidth` and the check boxes from `values`;
/// `Handler` is kept from `previous`.
AviSettings AviSettingsAfterBuild(const AviDialogValues& values, const AviSettings& previous);

/// The picture sizes codecs are known to handle well: 340 x 256, 640 x 480,
/// 680 x 512, 800 x 600, 1024 x 768.
bool IsStandardAviSize(int width, int height);
/// The warning for any other size (warning icon, OK); the export goes on.
inline constexpr std::string_view kNonStandardSizeWarning =
    "Нестандартные пропорции картинки.\n\rНекоторые кодеки могут работать неправильно.";

}  // namespace wq
