#pragma once
// The codecs that compress AVI frames, standing in for the system's
// compressors: Motion JPEG (the default) and lossless intra-only codecs of
// libavcodec. Each is known by its four-character code, which the stream
// header and the `Handler` settings key store as an int.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/player/surface.h"

namespace wq {

/// One codec a user can choose (the codec dialog lists these).
struct AviCodecInfo {
  const char* name;         ///< short name: "mjpeg", "ffv1", "utvideo"
  std::int32_t handler;     ///< its four-character code (FourCc)
  const char* description;  ///< one line for the codec dialog
  bool lossless;
};

/// The codecs this build offers, Motion JPEG first.
std::span<const AviCodecInfo> AviCodecs();
/// The codec of `handler` (0 gives Motion JPEG), or null when none has it.
const AviCodecInfo* FindAviCodec(std::int32_t handler);
/// The codec named `name` (AviCodecInfo::name), or null.
const AviCodecInfo* FindAviCodec(const std::string& name);

/// A codec opened for one frame size. Every frame it makes is a key frame.
class AviCodec {
 public:
  virtual ~AviCodec() = default;

  /// The code that goes into the stream header and the format's compression.
  virtual std::int32_t Handler() const = 0;
  /// Bytes the format carries behind its 40-byte bitmap-info header.
  virtual const std::vector<std::uint8_t>& Extradata() const;

  /// Compresses `picture` (rows top first, 4 bytes a pixel: blue, green,
  /// red, an ignored fourth byte; the size the codec was opened for) and
  /// appends the bytes of one frame to `out`. False when the codec failed.
  virtual bool Encode(ConstPictureView picture, std::vector<std::uint8_t>& out) = 0;
};

/// Opens the codec of `handler` (0 gives Motion JPEG) for frames of
/// `width` x `height`; `quality` is the stream's 0..10000. Null when no
/// codec has that code or the codec refuses the size.
std::unique_ptr<AviCodec> OpenAviCodec(std::int32_t handler, int width, int height, int quality);

}  // namespace wq
