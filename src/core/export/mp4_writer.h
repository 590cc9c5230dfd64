#pragma once
// Mp4Writer: the MP4 file of the video export. H.264 through libavcodec's
// libx264 (4:2:0, so that every player reads it) at a constant quality, and
// a mov_text subtitle track (language Russian) with one cue per frame that
// lasts until the next frame.
//
// While the export runs the file is fragmented MP4: the `moov` comes first
// and every fragment (one from each key frame, two seconds apart at most) is
// complete on its own, so whatever ends the export the file plays. A write
// error cuts it back to its last complete fragment. Closed properly (a Stop
// too), the file is rewritten as a plain MP4 with the `moov` in front
// (faststart), which streams and seeks in every player; where that cannot
// be done (no room for the copy), the fragmented file stays.
//
// Failures are told with the AVI export's causes and codes, so that both
// containers share one error path.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/export/avi_writer.h"
#include "core/export/mp4_settings.h"
#include "core/player/surface.h"

namespace wq {

/// What the writer is created with.
struct Mp4StreamOptions {
  std::string file_name;  ///< the MP4 file; an existing regular file is replaced
  int width = 0;          ///< frame size, 1..16384 each (odd sizes get one more column or row)
  int height = 0;
  /// Frames per second = rate / scale (a composed export: the pictures'
  /// rate over 2). Both at least 1.
  int rate = 5;
  int scale = 1;
  int quality = kMp4DefaultQuality;  ///< 1..100, see Mp4Crf
  /// A file the writer never deletes or writes (the open recording).
  std::string protected_path;
  /// Bytes the file may take before the disk refuses more (tests meet a full
  /// disk with it); 0 for no limit.
  std::int64_t size_limit = 0;
};

class Mp4Writer {
 public:
  /// Opens the encoders, then creates the file (the refusals of
  /// OpenVideoTarget) and writes its header. On any failure Ready() is false
  /// and Error() says why; the encoders are opened first, so an encoder that
  /// cannot start leaves any existing file untouched.
  explicit Mp4Writer(const Mp4StreamOptions& options);
  /// Close().
  ~Mp4Writer();
  Mp4Writer(const Mp4Writer&) = delete;
  Mp4Writer& operator=(const Mp4Writer&) = delete;

  bool Ready() const { return m_ready; }
  const AviError& Error() const { return m_error; }

  /// Encodes `picture` (rows top first, 4 bytes a pixel: blue, green, red,
  /// an ignored fourth byte; the stream's size) as the next frame, with
  /// `cue` (UTF-8, lines split by '\n') as its subtitle. Returns 0, or
  /// kBadSize (another size), kCantCompress (the encoder failed), kFileWrite
  /// (the disk refused bytes: the file is cut back to its last complete
  /// fragment and the writer stops), kBadParam after a failure.
  std::uint32_t AddFrame(ConstPictureView picture, std::string_view cue);

  /// Encodes the frames the encoder still holds, completes the file, closes
  /// it and rewrites it with the `moov` in front. Returns 0 or the code of
  /// the failure. Idempotent.
  std::uint32_t Close();

  /// Frames handed to the writer.
  int Frames() const { return m_frames; }
  /// The encoded width and height (the frame size made even).
  int EncodedWidth() const;
  int EncodedHeight() const;

 private:
  struct Lav;  // the libav contexts

  std::uint32_t Fail(std::uint32_t code, AviCause cause, int system_error = 0);
  bool WritePackets(bool flush);
  bool WriteCue(std::string_view cue);
  bool WriteCues(std::int64_t until);
  bool CheckWrite(int result);
  static int WriteOut(void* opaque, std::uint8_t* data, int size, int type, std::int64_t time);
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

  Mp4StreamOptions m_options;
  std::unique_ptr<Lav> m_lav;
  int m_fd = -1;
  bool m_ready = false;
  bool m_closed = false;
  bool m_header_written = false;
  AviError m_error;
  int m_frames = 0;

  // Where the writes stand: the file's size, the end of its last complete
  // fragment, and the system's error of a refused write.
  std::int64_t m_position = 0;
  std::int64_t m_size = 0;
  std::int64_t m_complete = 0;
  int m_marker_type = -1;
  std::int64_t m_marker_time = 0;
  int m_write_error = 0;

  Surface m_padded;   // an odd-sized picture made even
  std::string m_ass;  // the cue as the subtitle encoder takes it
};

}  // namespace wq
