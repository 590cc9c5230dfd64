#pragma once
// The video export (AVI, or MP4 when the settings ask for it): frame records
// of the open recording, shown through the player's normal show-frame path
// so that each frame is exactly the picture the main window presents
// (layout, adjustments, titles), written by TAviWriter or Mp4Writer. Two
// entry points: the block export (the marked block, or the whole recording)
// and the clip export (the selected clips, `Step` frame records each, into
// one file). Both run on the caller's thread, pumping messages once per
// Unit through the read step, and end early on the search stop flag with a
// complete file of what was written.
//
// The windows around it stay thin: the dialog builds an AviExportSettings
// (avi_property.h has the rules), the host answers the few questions below,
// and the result says what happened.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/export/avi_property.h"
#include "core/export/avi_writer.h"
#include "core/export/mp4_settings.h"
#include "core/player/surface.h"

namespace wq {

class PlaybackEngine;
class PlaybackHost;

/// What the export needs from the program around it, beside the playback
/// host that draws the frames the engine shows.
class AviExportHost {
 public:
  virtual ~AviExportHost() = default;

  /// The main window's picture area takes this size; the frames the engine
  /// presents from now on are drawn at it.
  virtual void SetPictureArea(int width, int height) = 0;
  /// The picture-in-picture window's picture area takes this size (compose
  /// mode: the right half of each AVI frame).
  virtual void SetPipPictureArea(int /*width*/, int /*height*/) {}

  /// The main window's finished picture of the last presentation: the quad
  /// mosaic in the Quad layout, else the scaled picture, titles included.
  virtual ConstPictureView MainPicture() const = 0;
  /// The picture-in-picture window's finished picture (compose mode).
  virtual ConstPictureView PipPicture() const { return {}; }

  /// The warning of a frame size outside IsStandardAviSize
  /// (kNonStandardSizeWarning, warning icon, OK). The export goes on.
  virtual void Warn(std::string_view /*text*/) {}
  /// A failure to show: caption kAviErrorCaption, error icon.
  virtual void ShowError(std::string_view /*text*/) {}

  /// The codec dialog: offered `handler`, returns the code chosen, or
  /// nothing when the user cancelled. Asked only when compression is on and
  /// the dialog is to be shown.
  virtual std::optional<std::int32_t> ChooseCompressor(std::int32_t handler) { return handler; }
  /// The codec dialog of an MP4 export ("H.264 (MP4)"): offered `quality`,
  /// returns the quality chosen (1..100), or nothing when the user
  /// cancelled. Asked before the file is touched, when the dialog is to be
  /// shown.
  virtual std::optional<int> ChooseMp4Quality(int quality) { return quality; }

  /// After every step: the main progress bar's position and maximum, in
  /// Units (the batch mode copies it into the floating panel's seek bar).
  virtual void Progress(std::int64_t /*position*/, std::int64_t /*maximum*/) {}
};

/// The file the frames go into.
enum class VideoContainer {
  Avi,  ///< the AVI writer (TAviWriter)
  Mp4,  ///< H.264 in MP4 with the titles as a subtitle track (Mp4Writer)
};

/// What an export is run with.
struct AviExportSettings {
  TAviProperty
      property;  ///< built parameters (BuildAviProperty): width already doubled in compose mode
  bool compose = false;  ///< compose mode in force (AviBuild::compose)
  /// The `Handler` key: the stream header's handler, the codec offered and
  /// used when compression is on (0 gives Motion JPEG).
  std::int32_t handler = 0;
  /// Ask the host for the codec (every export but the batch mode).
  bool show_compressor_dialog = true;
  /// Block marks in Unit indexes, 0 = not set (the engine's BlockStart and
  /// BlockEnd). The clip export ignores them.
  std::int32_t block_start = 0;
  std::int32_t block_end = 0;
  /// Size at which the writer begins a new RIFF (tests lower it).
  std::int64_t riff_limit = kAviRiffLimit;

  /// The container; MP4 ignores the pixel format, compression and handler.
  VideoContainer container = VideoContainer::Avi;
  /// MP4: the quality 1..100 offered in the codec dialog (or used as it is
  /// without the dialog).
  int mp4_quality = kMp4DefaultQuality;
  /// MP4: the main window's "Счетчик" and `LLView`, which choose the second
  /// line of each frame's subtitle (see BuildMp4Cue).
  bool counter_view = false;
  bool ll_view = true;
};

/// How an export ended.
struct AviExportResult {
  bool ready = false;       ///< the writer was ready for frames (the file exists and is complete)
  int frames = 0;           ///< AVI frames written
  int pictures = 0;         ///< pictures taken (compose mode: twice the frames, give or take one)
  bool stopped = false;     ///< the search stop flag ended it early
  std::uint32_t error = 0;  ///< AVI error code of the failure, 0 when none
  std::string error_text;   ///< the text shown for the failure (empty when none)
  /// The failure with its cause and the system's reason (the refused
  /// read-only target included, whose code is 0).
  AviError failure;
  /// The codec chosen (store it into `Handler`): the offered one unless the
  /// codec dialog chose another; unchanged when the dialog was cancelled.
  std::int32_t handler = 0;
  /// MP4: the quality used (store it into `Mp4Quality`); unchanged when the
  /// dialog was cancelled.
  int mp4_quality = kMp4DefaultQuality;
};

/// The block export ("Сохранить в формате *.avi" and the batch mode): every
/// frame record of the block that the main window shows becomes a frame
/// (compose mode: every second picture taken, the main window's picture on
/// the left half and the picture-in-picture window's on the right). The open
/// recording itself is refused as a target; a non-standard size is warned
/// of. The playback timer stops; the exporting mark (not in compose mode)
/// holds while it runs and is cleared whatever the outcome. The picture
/// areas keep the sizes the export gave them (the frame, or its halves).
AviExportResult ExportBlockAvi(PlaybackEngine& engine, PlaybackHost& playback_host,
                               AviExportHost& host, const AviExportSettings& settings);

/// The clip export ("Сохранить  *.AVI" of the clip list): for each position
/// (byte offset of a clip's first frame record, in the order given) reads
/// `step` frame records and writes one AVI frame for every valid record read,
/// whatever its camera (a record of a camera outside the layout repeats the
/// picture last drawn). The picture areas are sized to the parameters as in
/// the block export, so that every frame has the stream's size.
AviExportResult ExportClipsAvi(PlaybackEngine& engine, PlaybackHost& playback_host,
                               AviExportHost& host, const AviExportSettings& settings,
                               std::span<const std::int64_t> positions, std::int32_t step);

}  // namespace wq
