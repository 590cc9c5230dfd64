#pragma once
// TAviWriter: our own RIFF AVI writer. One video stream, every frame a key
// frame, the classic `idx1` index for the first RIFF and the OpenDML (AVI 2.0)
// extensions beyond it ('AVIX' RIFFs, the 'indx' super index over 'ix00'
// standard indexes, 'odml'/'dmlh' with the total frame count), so that files
// beyond 1 GiB play to their end. Frames are stored as bottom-up DIBs of 16
// (RGB555), 24 or 32 bits, or compressed by one of the codecs of
// avi_codec.h.
//
// The file is complete whenever the writer is closed or destroyed, also
// after a stop or a write error: the headers are patched in place and the
// indexes written for the frames that made it to the disk.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/player/surface.h"

namespace wq {

class AviCodec;

/// Error codes of the AVI file interface, as the writer reports them.
namespace avierr {
inline constexpr std::uint32_t kUnsupported = 0x80044065;
inline constexpr std::uint32_t kBadFormat = 0x80044066;
inline constexpr std::uint32_t kMemory = 0x80044067;
inline constexpr std::uint32_t kInternal = 0x80044068;
inline constexpr std::uint32_t kBadFlags = 0x80044069;
inline constexpr std::uint32_t kBadParam = 0x8004406A;
inline constexpr std::uint32_t kBadSize = 0x8004406B;
inline constexpr std::uint32_t kBadHandle = 0x8004406C;
inline constexpr std::uint32_t kFileRead = 0x8004406D;
inline constexpr std::uint32_t kFileWrite = 0x8004406E;
inline constexpr std::uint32_t kFileOpen = 0x8004406F;
inline constexpr std::uint32_t kCompressor = 0x80044070;
inline constexpr std::uint32_t kNoCompressor = 0x80044071;
inline constexpr std::uint32_t kReadOnly = 0x80044072;
inline constexpr std::uint32_t kNoData = 0x80044073;
inline constexpr std::uint32_t kBufferTooSmall = 0x80044074;
inline constexpr std::uint32_t kCantCompress = 0x80044075;
inline constexpr std::uint32_t kUserAbort = 0x800440C6;
inline constexpr std::uint32_t kError = 0x800440C7;
}  // namespace avierr

/// The message text of an AVI error code ("Невозможно открыть файл." for
/// kFileOpen ...); empty for a code outside the table. Shown in a message box
/// captioned kAviErrorCaption with the error icon.
std::string_view AviErrorText(std::uint32_t code);

inline constexpr std::string_view kAviErrorCaption = "Ошибка";
/// The refusal of an existing target that may not be replaced (read-only,
/// or a block device); not an AVI error code.
inline constexpr std::string_view kAviTargetRefusedText = "Невозможно открыть файл!!!";

/// What made the writer fail. Several causes share one AVI error code (the
/// program shows the code's text); the cause and the system's error number
/// tell them apart.
enum class AviCause {
  None,
  BadParameters,  ///< a size, rate or pixel format the writer cannot take
  NoFileName,
  TargetRefused,      ///< an existing read-only file, block device, pipe or socket: left alone
  TargetIsRecording,  ///< the target is the open recording, under any spelling
  TargetIsFolder,
  CannotReplace,  ///< the existing file could not be deleted
  CannotCreate,   ///< the file could not be created (no folder, no permission, ...)
  CannotWrite,    ///< the disk refused bytes (full, file size limit, I/O error)
  OutOfMemory,
  UnknownCodec,    ///< no codec has the handler's code
  CodecRefused,    ///< the codec cannot take the frame size, or failed on a frame
  FrameOutOfTurn,  ///< a frame index other than the next one
  FrameSize,       ///< the bitmap's size is not the stream's, or a frame is too large
  IndexFull,       ///< the file's index of RIFFs is full
  NotReady,        ///< a frame after a failure or a cancel
};

/// A failure of the writer: its cause, the AVI error code it stands for (0
/// for a refused target) and the system's error number behind it (0 when
/// the system did not refuse anything).
struct AviError {
  AviCause cause = AviCause::None;
  std::uint32_t code = 0;
  int system_error = 0;

  explicit operator bool() const { return cause != AviCause::None; }
};

/// The text the program shows for `error`: kAviTargetRefusedText for a
/// refused target, else AviErrorText of its code.
std::string_view AviErrorMessage(const AviError& error);

/// The four-character code `a b c d` as the little-endian integer that AVI
/// files (and the `Handler` settings key) store.
constexpr std::int32_t FourCc(char a, char b, char c, char d) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8 |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16 |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24);
}

/// Bits per pixel of the frames of an uncompressed stream (16 is RGB555).
enum class AviPixelFormat { Bits16 = 16, Bits24 = 24, Bits32 = 32 };

/// The stream header's quality, also handed to the codecs (0..10000).
inline constexpr int kAviQuality = 5000;
/// The largest size of one RIFF of the file before the next 'AVIX' RIFF
/// begins; old readers cope with RIFFs up to this size.
inline constexpr std::int64_t kAviRiffLimit = std::int64_t{1} << 30;

/// What the writer is created with.
struct AviStreamOptions {
  std::string file_name;  ///< the AVI file; an existing regular file is replaced
  int width = 0;          ///< frame size, 1..32767 each
  int height = 0;
  /// Frames per second = rate / scale, as the stream header keeps it: a
  /// composed export writes one frame for every two pictures, so its rate
  /// is the pictures' rate over a scale of 2. Both at least 1.
  int rate = 5;
  int scale = 1;
  AviPixelFormat pixel_format = AviPixelFormat::Bits24;
  /// The stream header's handler (the `Handler` settings key). Compress()
  /// replaces it with the codec's code.
  std::int32_t handler = 0;
  /// A file the writer never deletes or writes (the open recording): a target
  /// that is the same file, whatever its spelling, fails with kFileOpen.
  std::string protected_path;
  /// Size at which a RIFF is closed and an 'AVIX' RIFF begun. Tests lower it
  /// to meet the OpenDML layout with small files.
  std::int64_t riff_limit = kAviRiffLimit;
};

class TAviWriter {
 public:
  /// Creates the file: an existing target that is read-only or a block
  /// device is refused with kAviTargetRefusedText and left alone; the
  /// protected file is refused with kFileOpen; an existing regular file is
  /// deleted and the file created exclusively. Sizes out of range give
  /// kBadParam. On any refusal Ready() is false and ErrorText() says why;
  /// nothing is written. Never throws for these.
  explicit TAviWriter(const AviStreamOptions& options);
  /// Close().
  ~TAviWriter();
  TAviWriter(const TAviWriter&) = delete;
  TAviWriter& operator=(const TAviWriter&) = delete;

  /// The file is open and frames may be added.
  bool Ready() const { return m_ready; }
  /// The last failure, typed; its code (0 when none, also 0 for the
  /// read-only refusal) and the text the program shows for it.
  const AviError& Error() const { return m_error; }
  std::uint32_t ErrorCode() const { return m_error.code; }
  std::string ErrorText() const { return std::string(AviErrorMessage(m_error)); }

  /// Makes the compressed stream on top of the uncompressed one: frames go
  /// through the codec of `handler` (0 chooses Motion JPEG) and the stream
  /// header takes the codec's code. Before the first frame only. Returns 0 or
  /// kNoCompressor (no codec for that code) / kCantCompress (the codec cannot
  /// take this frame size); a failure leaves the writer not ready.
  std::uint32_t Compress(std::int32_t handler);

  /// Marks the writer not ready without a failure (the compressor choice was
  /// cancelled): the file completes with no frames.
  void Cancel();

  /// Writes `bitmap` (rows top first, 4 bytes a pixel: blue, green, red, a
  /// fourth byte that is not stored) as frame `index`, a key frame. Indexes
  /// count from 0 without gaps. Returns 0, or kBadParam (index out of turn),
  /// kBadSize (the bitmap's size is not the stream's), kCantCompress (the
  /// codec failed), kBufferTooSmall (the file's index is full),
  /// kFileWrite (the disk refused the bytes; the file is cut back to the
  /// frames before and the writer stops), kMemory. A failure sets
  /// ErrorCode()/ErrorText(). std::invalid_argument("Invalid bitmap") when
  /// `bitmap` has no pixels.
  std::uint32_t AddFrame(int index, ConstPictureView bitmap);

  /// Completes the file: the indexes of the frames written, the RIFF and
  /// list sizes, the frame counts and buffer sizes of the headers. Then
  /// closes it. Returns 0 or kFileWrite when the indexes could not be
  /// written (the frames then stay readable without them). Idempotent.
  std::uint32_t Close();

  /// Frames written so far.
  int Frames() const { return m_frames; }
  /// Bytes of frame data written so far (chunk payloads).
  std::int64_t FrameBytes() const { return m_frame_bytes; }
  /// The stream header's handler in force.
  std::int32_t Handler() const { return m_handler; }
  const AviStreamOptions& Options() const { return m_options; }

 private:
  struct Segment;  // one RIFF: where its lists start and the frames in it
  struct IndexEntry {
    std::int64_t chunk;  // file position of the chunk header
    std::uint32_t size;  // payload bytes
  };

  std::uint32_t Fail(std::uint32_t code, AviCause cause, int system_error = 0);
  bool FailWrite(int error_number);
  bool WriteHeaders();
  std::vector<std::uint8_t> HeaderBytes() const;
  bool BeginSegment();
  bool EndSegment();
  bool Put(const void* data, std::size_t size);
  bool PutAt(std::int64_t at, const void* data, std::size_t size);
  void CutBack(std::int64_t size);
  std::uint32_t ChunkId() const;
  std::size_t PrepareChunk(ConstPictureView bitmap);

  AviStreamOptions m_options;
  std::unique_ptr<AviCodec> m_codec;
  int m_fd = -1;
  bool m_ready = false;
  bool m_closed = false;
  bool m_broken = false;  // a write failed: no more frames
  bool m_headers_written = false;
  bool m_segment_open = false;  // the last RIFF still takes frames
  AviError m_error;
  std::int32_t m_handler = 0;

  std::int64_t m_end = 0;  // file size of the complete part
  int m_frames = 0;
  std::int64_t m_frame_bytes = 0;
  std::uint32_t m_largest_chunk = 0;
  std::int64_t m_header_size = 0;
  std::vector<std::uint8_t> m_extradata;

  // Per RIFF: the segments written (for the super index) and the frames of
  // the one being written.
  std::vector<std::unique_ptr<Segment>> m_segments;
  std::vector<IndexEntry> m_first_riff;  // idx1: frames of the first RIFF
  std::vector<IndexEntry> m_current;     // frames of the RIFF being written
  std::vector<std::uint8_t> m_chunk;     // the chunk being written, reused
};

}  // namespace wq
