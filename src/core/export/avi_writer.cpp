/*
 * Writes a one-stream AVI file frame by frame. The constructor checks the options and opens the
 * target, and Compress may then choose a codec before the first frame. AddFrame turns each bitmap
 * into a chunk through PrepareChunk and sends the headers out with frame 0. When a RIFF would grow
 * past riff_limit, AddFrame closes it with EndSegment (indexes, then patched sizes) and opens an
 * 'AVIX' RIFF with BeginSegment. Close ends the open RIFF and rewrites the header at offset 0 with
 * the final counts. m_end marks the end of the complete part, m_segments and m_current carry the
 * index data, and every failure goes through Fail, which clears m_ready.
 */
#include "core/export/avi_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include "core/export/avi_codec.h"
#include "core/export/video_target_file.h"

namespace wq {

// Maps each avierr code to its fixed text; any other code gives an empty view.
std::string_view AviErrorText(std::uint32_t code) {
  switch (code) {
    case avierr::kUnsupported:
      return "Формат не поддерживается.";
    case avierr::kBadFormat:
      return "Неправильный формат файла.";
    case avierr::kMemory:
      return "Нехватает памяти.";
    case avierr::kInternal:
      return "Внутреняя ошибка.";
    case avierr::kBadFlags:
      return "Неправильный хлаг.";
    case avierr::kBadParam:
      return "Неправильные параметры.";
    case avierr::kBadSize:
      return "Неверный фотмат.";
    case avierr::kBadHandle:
      return "Неверный Handle.";
    case avierr::kFileRead:
      return "Фаил создан только для чтения.";
    case avierr::kFileWrite:
      return "Ведется запись в файл.";
    case avierr::kFileOpen:
      return "Невозможно открыть файл.";
    case avierr::kCompressor:
      return "Неверная компрессия.";
    case avierr::kNoCompressor:
      return "Файл без компрессии.";
    case avierr::kReadOnly:
      return "Файл имеет атрибут \"только для чтения\".";
    case avierr::kNoData:
      return "Нет данных.";
    case avierr::kBufferTooSmall:
      return "Слишком маленький буффер.";
    case avierr::kCantCompress:
      return "Невозможно сжать файл.";
    case avierr::kUserAbort:
      return "Прерванно пользователем.";
    case avierr::kError:
      return "Неизветная ошибка";
    default:
      return {};
  }
}

std::string_view AviErrorMessage(const AviError& error) {
  // A refused target carries code 0, so it is recognised by its cause; the code lookup would give
  // an empty text.
  if (error.cause == AviCause::TargetRefused) return kAviTargetRefusedText;
  return AviErrorText(error.code);
}

namespace {

// Takes the four characters of a literal such as "RIFF" and ignores its terminator. U32 writes the
// value low byte first, so the characters reach the file in their written order.
constexpr std::uint32_t Tag(const char (&s)[5]) {
  return static_cast<std::uint32_t>(FourCc(s[0], s[1], s[2], s[3]));
}

// avih flags
constexpr std::uint32_t kHasIndex = 0x10;
constexpr std::uint32_t kIsInterleaved = 0x100;
constexpr std::uint32_t kTrustChunkType = 0x800;
// idx1 flag
constexpr std::uint32_t kKeyFrame = 0x10;

// Room for the standard indexes of this many RIFFs is kept in the header;
// at 1 GiB a RIFF that is 256 GiB of video.
constexpr int kSuperIndexEntries = 256;
// fourcc 4, size 4, longs per entry 2, sub type 1, type 1, entries 4, chunk id 4, base offset 8,
// reserved 4: 32 bytes.
constexpr std::size_t kIndexHeaderBytes = 32;  // 'ix00' chunk up to its entries
// Only the first four bytes of 'dmlh' are filled (the total frame count); the rest are written as
// zeros.
constexpr std::size_t kDmlhBytes = 248;
// A frame (and so a chunk) larger than this is refused: it must fit a RIFF.
constexpr std::int64_t kMaxFrameBytes = (std::int64_t{1} << 30) - (std::int64_t{1} << 20);

// Appends little-endian values to a vector it borrows, so the vector must outlive it. PatchU32
// overwrites four bytes that an earlier U32(0) reserved, and `at + 3` must lie inside the vector.
class Bytes {
 public:
  explicit Bytes(std::vector<std::uint8_t>& out) : m_out(out) {}
  void U8(std::uint8_t v) { m_out.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void U64(std::uint64_t v) {
    U32(static_cast<std::uint32_t>(v));
    U32(static_cast<std::uint32_t>(v >> 32));
  }
  void Zeros(std::size_t n) { m_out.insert(m_out.end(), n, 0); }
  std::size_t Size() const { return m_out.size(); }
  // Fills in a 32-bit size at `at`.
  void PatchU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) m_out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }

 private:
  std::vector<std::uint8_t>& m_out;
};

// Negative values become 0 and values above 4294967295 become UINT32_MAX.
std::uint32_t Clamp32(std::int64_t v) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, UINT32_MAX));
}

// Rounds a row up to whole 32-bit words. For example, width 5 at 24 bits gives (120 + 31) / 32 = 4
// words, that is 16 bytes: 15 of pixels and 1 of padding.
int DibStride(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// Rows of 4-byte pixels (blue, green, red, fourth) into the rows of a DIB.
// They work a word at a time, which the compiler turns into vector code.
std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

void ConvertRow32(const std::uint8_t* s, std::uint8_t* d, int width) {
  // The fourth byte carries no colour, but readers take it for alpha: 255,
  // fully opaque, whatever the picture held there.
  for (int x = 0; x < width; ++x) Store32(d + 4 * x, Load32(s + 4 * x) | 0xFF000000u);
}

// The shifts take byte 0 of each loaded word as its lowest byte. The first word gets p0's blue,
// green and red and p1's blue. The second gets p1's green and red and p2's blue and green. The
// third gets p2's red and all three of p3's colours. The tail loop copies pixels left over when
// width is not a multiple of 4; width 6 gives one block and two single pixels.
void ConvertRow24(const std::uint8_t* s, std::uint8_t* d, int width) {
  int x = 0;
  // Four pixels make three words: BGRB GRBG RBGR.
  for (; x + 4 <= width; x += 4, s += 16, d += 12) {
    const std::uint32_t p0 = Load32(s), p1 = Load32(s + 4), p2 = Load32(s + 8), p3 = Load32(s + 12);
    Store32(d, (p0 & 0x00FFFFFFu) | p1 << 24);
    Store32(d + 4, ((p1 >> 8) & 0xFFFFu) | p2 << 16);
    Store32(d + 8, ((p2 >> 16) & 0xFFu) | p3 << 8);
  }
  for (; x < width; ++x, s += 4, d += 3) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
}

// Keeps the top five bits of each colour. Red (bits 19-23 of the word) moves right by 9, green
// (bits 11-15) by 6, and blue (bits 3-7) by 3. Pure red 0x00FF0000 becomes 0x7C00.
void ConvertRow16(const std::uint8_t* s, std::uint8_t* d, int width) {
  // RGB555: red in bits 10-14, green 5-9, blue 0-4.
  for (int x = 0; x < width; ++x) {
    const std::uint32_t p = Load32(s + 4 * x);
    const auto v =
        static_cast<std::uint16_t>((p >> 9 & 0x7C00u) | (p >> 6 & 0x03E0u) | (p >> 3 & 0x001Fu));
    std::memcpy(d + 2 * x, &v, 2);
  }
}

}  // namespace

// One RIFF of the file. riff and movi are file offsets, and each one's size field lies 4 bytes
// after it.
struct TAviWriter::Segment {
  std::int64_t riff = 0;  // position of 'RIFF'
  std::int64_t movi = 0;  // position of the 'LIST' of 'movi'
  // The segment's standard index, once written.
  std::int64_t index_at = 0;
  std::uint32_t index_size = 0;
  std::uint32_t frames = 0;
  // The sizes of the RIFF and of its 'movi' list, once it has ended.
  std::uint32_t riff_size = 0;
  std::uint32_t movi_size = 0;
};

// Everything is checked before the target is opened, so bad options create no file. The frame-size
// test uses 32 bits, the widest raw format, so any accepted pixel format fits kMaxFrameBytes. For
// example, 32767 x 32767 needs 32767 * 4 * 32767 bytes, more than the limit, and is refused.
TAviWriter::TAviWriter(const AviStreamOptions& options)
    : m_options(options), m_handler(options.handler) {
  const AviStreamOptions& o = m_options;
  const int bits = static_cast<int>(o.pixel_format);
  if (o.file_name.empty()) {
    Fail(avierr::kFileOpen, AviCause::NoFileName);
    return;
  }
  if (o.width < 1 || o.height < 1 || o.width > 32767 || o.height > 32767 || o.rate < 1 ||
      o.scale < 1 || (bits != 16 && bits != 24 && bits != 32) ||
      static_cast<std::int64_t>(DibStride(o.width, 32)) * o.height > kMaxFrameBytes) {
    Fail(avierr::kBadParam, AviCause::BadParameters);
    return;
  }

  VideoTargetFile target = OpenVideoTarget(o.file_name, o.protected_path);
  // On a negative descriptor the target's error is kept and m_ready stays false.
  if (target.fd < 0) {
    m_error = target.error;
    return;
  }
  m_fd = target.fd;
  m_ready = true;
}

TAviWriter::~TAviWriter() { Close(); }

// Clearing m_ready makes every later AddFrame return this stored code. Returning the code lets
// callers write `return Fail(...)`.
std::uint32_t TAviWriter::Fail(std::uint32_t code, AviCause cause, int system_error) {
  m_error = AviError{cause, code, system_error};
  m_ready = false;
  return code;
}

// Sets m_broken and records ENOMEM as a memory failure and any other errno as a write failure. It
// always returns false, so PutAt can return its result directly.
bool TAviWriter::FailWrite(int error_number) {
  m_broken = true;
  if (error_number == ENOMEM) {
    Fail(avierr::kMemory, AviCause::OutOfMemory, error_number);
  } else {
    Fail(avierr::kFileWrite, AviCause::CannotWrite, error_number);
  }
  return false;
}

// Only allowed before the headers exist, because 'strh', 'strf' and the chunk ids depend on the
// codec. After frame 0 the file already describes a raw stream.
std::uint32_t TAviWriter::Compress(std::int32_t handler) {
  if (!m_ready || m_headers_written) return Fail(avierr::kBadParam, AviCause::NotReady);
  if (FindAviCodec(handler) == nullptr) return Fail(avierr::kNoCompressor, AviCause::UnknownCodec);
  m_codec = OpenAviCodec(handler, m_options.width, m_options.height, kAviQuality);
  if (!m_codec) return Fail(avierr::kCantCompress, AviCause::CodecRefused);
  m_handler = m_codec->Handler();
  m_extradata = m_codec->Extradata();
  return 0;
}

void TAviWriter::Cancel() { m_ready = false; }

// Compressed chunks are '00dc' and raw ones '00db'. The chunks, 'ix00', 'indx' and 'idx1' all take
// the id from here, so they agree.
std::uint32_t TAviWriter::ChunkId() const { return m_codec ? Tag("00dc") : Tag("00db"); }

// Loops because pwrite may write only part of the buffer. EINTR is retried, and a write of zero
// bytes counts as ENOSPC so the loop cannot spin forever. It never moves m_end.
bool TAviWriter::PutAt(std::int64_t at, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(m_fd, p, size, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailWrite(errno);
    }
    if (n == 0) return FailWrite(ENOSPC);
    p += n;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Appends at m_end. On failure the file is truncated back to m_end, so a partly written block
// drops out of a regular file and m_end stays unchanged.
bool TAviWriter::Put(const void* data, std::size_t size) {
  if (!PutAt(m_end, data, size)) {
    CutBack(m_end);
    return false;
  }
  m_end += static_cast<std::int64_t>(size);
  return true;
}

void TAviWriter::CutBack(std::int64_t size) {
  // Devices cannot be cut; a failed part stays there, outside every size.
  struct stat st {};
  if (::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) {
    [[maybe_unused]] const int ignored = ::ftruncate(m_fd, size);
  }
}

// Builds the whole header from the current state. It runs at WriteHeaders, with every count 0, and
// again at Close. Its length has to be the same both times because frame data follows it directly.
// The length depends only on m_extradata, which is fixed before frame 0, and on the fixed 256
// 'indx' slots.
std::vector<std::uint8_t> TAviWriter::HeaderBytes() const {
  const AviStreamOptions& o = m_options;
  const int bits = static_cast<int>(o.pixel_format);
  // The stream header's buffer size is one 24-bit picture; frames larger
  // than that raise it, so that readers sizing their buffer by it get room.
  const std::uint32_t stated =
      Clamp32(static_cast<std::int64_t>(o.height) * ((o.width * 3 + 3) & ~3));
  const std::uint32_t buffer = std::max(stated, m_largest_chunk);
  const std::uint32_t first_frames =
      m_segments.empty() ? static_cast<std::uint32_t>(m_frames) : m_segments.front()->frames;
  // The flag is set only when EndSegment actually wrote 'idx1', which is when it filled
  // m_first_riff.
  const bool has_idx1 =
      !m_segments.empty() && m_segments.front()->frames > 0 && !m_first_riff.empty();

  std::vector<std::uint8_t> out;
  out.reserve(8192);
  Bytes b(out);
  const Segment* first = m_segments.empty() ? nullptr : m_segments.front().get();
  b.U32(Tag("RIFF"));
  b.U32(first != nullptr ? first->riff_size : 0);  // known once the first RIFF has ended
  b.U32(Tag("AVI "));
  b.U32(Tag("LIST"));
  // Offset of the 'hdrl' size field, patched at the end with the count of bytes after it.
  const std::size_t hdrl_size = b.Size();
  b.U32(0);
  b.U32(Tag("hdrl"));

  b.U32(Tag("avih"));
  b.U32(56);
  // For example, rate 25 and scale 1 give 40000 microseconds.
  b.U32(static_cast<std::uint32_t>(std::lround(1e6 * o.scale / o.rate)));  // microseconds per frame
  // Estimates the data rate from the largest chunk times frames per second.
  b.U32(Clamp32(static_cast<std::int64_t>(m_largest_chunk) * o.rate / o.scale));
  b.U32(0);  // padding granularity
  b.U32((has_idx1 ? kHasIndex : 0) | kIsInterleaved | kTrustChunkType);
  b.U32(first_frames);  // frames of the first RIFF; 'dmlh' has them all
  b.U32(0);             // initial frames
  b.U32(1);             // streams
  b.U32(buffer);
  b.U32(static_cast<std::uint32_t>(o.width));
  b.U32(static_cast<std::uint32_t>(o.height));
  b.Zeros(16);

  b.U32(Tag("LIST"));
  const std::size_t strl_size = b.Size();
  b.U32(0);
  b.U32(Tag("strl"));

  b.U32(Tag("strh"));
  b.U32(56);
  b.U32(Tag("vids"));
  b.U32(static_cast<std::uint32_t>(m_handler));
  b.U32(0);  // flags
  b.U16(0);  // priority
  b.U16(0);  // language
  b.U32(0);  // initial frames
  b.U32(static_cast<std::uint32_t>(o.scale));
  b.U32(static_cast<std::uint32_t>(o.rate));
  b.U32(0);  // start
  // All frames of every RIFF; 'avih' counts only the first RIFF's.
  b.U32(static_cast<std::uint32_t>(m_frames));
  b.U32(buffer);
  b.U32(static_cast<std::uint32_t>(kAviQuality));
  b.U32(0);  // sample size
  b.U16(0);  // frame rectangle: left, top, right, bottom
  b.U16(0);
  b.U16(static_cast<std::uint16_t>(o.width - 1));
  b.U16(static_cast<std::uint16_t>(o.height - 1));

  // A 40-byte bitmap header plus the codec's extra data. An odd total gets a pad byte, but the
  // size field keeps the unpadded value.
  const std::uint32_t strf_size = 40 + static_cast<std::uint32_t>(m_extradata.size());
  b.U32(Tag("strf"));
  b.U32(strf_size);
  b.U32(strf_size);
  b.U32(static_cast<std::uint32_t>(o.width));
  b.U32(static_cast<std::uint32_t>(o.height));  // positive: rows bottom up
  b.U16(1);                                     // planes
  // For a codec, the bitmap header states 24 bits, the codec's code as its compression and one
  // 24-bit picture as its image size.
  if (m_codec) {
    b.U16(24);
    b.U32(static_cast<std::uint32_t>(m_handler));
    b.U32(stated);
  } else {
    b.U16(static_cast<std::uint16_t>(bits));
    b.U32(0);  // BI_RGB
    b.U32(Clamp32(static_cast<std::int64_t>(DibStride(o.width, bits)) * o.height));
  }
  b.Zeros(16);  // pixels per metre, colours used and important
  out.insert(out.end(), m_extradata.begin(), m_extradata.end());
  if (strf_size % 2 != 0) b.U8(0);

  // The OpenDML super index: one entry per RIFF, pointing at its 'ix00'.
  b.U32(Tag("indx"));
  // 24 header bytes plus 16 per slot: 4120 for 256 slots.
  b.U32(24 + 16 * kSuperIndexEntries);
  b.U16(4);  // longs per entry
  b.U8(0);   // sub type
  b.U8(0);   // AVI_INDEX_OF_INDEXES
  std::uint32_t in_use = 0;
  // RIFFs without a written 'ix00' (no frames, or a failed write) are skipped, so the used entries
  // sit at the front.
  for (const auto& s : m_segments) in_use += s->index_size > 0 ? 1 : 0;
  b.U32(in_use);
  b.U32(ChunkId());
  b.Zeros(12);
  int entries = 0;
  for (const auto& s : m_segments) {
    if (s->index_size == 0) continue;
    b.U64(static_cast<std::uint64_t>(s->index_at));
    b.U32(s->index_size);
    b.U32(s->frames);
    ++entries;
  }
  b.Zeros(static_cast<std::size_t>(kSuperIndexEntries - entries) * 16);
  b.PatchU32(strl_size, static_cast<std::uint32_t>(b.Size() - strl_size - 4));

  b.U32(Tag("LIST"));
  b.U32(4 + 8 + kDmlhBytes);
  b.U32(Tag("odml"));
  b.U32(Tag("dmlh"));
  b.U32(kDmlhBytes);
  b.U32(static_cast<std::uint32_t>(m_frames));
  b.Zeros(kDmlhBytes - 4);
  b.PatchU32(hdrl_size, static_cast<std::uint32_t>(b.Size() - hdrl_size - 4));

  b.U32(Tag("LIST"));
  // The header ends with the 'movi' list head, so that list starts 12 bytes before the header's
  // end (see WriteHeaders).
  b.U32(first != nullptr ? first->movi_size : 0);
  b.U32(Tag("movi"));
  return out;
}

// Writes the header at 0 with zero counts and places m_end after it. It then opens the first
// segment, whose 'movi' list starts 12 bytes before that end.
bool TAviWriter::WriteHeaders() {
  const std::vector<std::uint8_t> header = HeaderBytes();
  if (!PutAt(0, header.data(), header.size())) return false;
  m_header_size = static_cast<std::int64_t>(header.size());
  m_end = m_header_size;
  auto segment = std::make_unique<Segment>();
  segment->riff = 0;
  segment->movi = m_header_size - 12;
  m_segments.push_back(std::move(segment));
  m_headers_written = true;
  m_segment_open = true;
  return true;
}

// Both sizes stay 0 until EndSegment patches them. The offsets are taken before Put moves m_end,
// and the segment is recorded only once its head is on disk.
bool TAviWriter::BeginSegment() {
  std::vector<std::uint8_t> head;
  Bytes b(head);
  b.U32(Tag("RIFF"));
  b.U32(0);
  b.U32(Tag("AVIX"));
  b.U32(Tag("LIST"));
  b.U32(0);
  b.U32(Tag("movi"));
  auto segment = std::make_unique<Segment>();
  segment->riff = m_end;
  segment->movi = m_end + 12;
  if (!Put(head.data(), head.size())) return false;
  m_segments.push_back(std::move(segment));
  m_segment_open = true;
  return true;
}

// Writes the 'ix00' standard index of m_current inside the 'movi' list and, for the first RIFF
// only, 'idx1' after it. It then patches both sizes. It returns false when any of these writes
// failed, and clears m_current in every case.
bool TAviWriter::EndSegment() {
  m_segment_open = false;
  Segment& s = *m_segments.back();
  const bool first = m_segments.size() == 1;
  // The offset of the 'movi' four-character code. 'ix00' takes it as its base, and 'idx1' offsets
  // count from it.
  const std::int64_t movi_data = s.movi + 8;  // the 'movi' four-character code
  s.frames = static_cast<std::uint32_t>(m_current.size());
  bool indexed = true;

  if (!m_current.empty()) {
    std::vector<std::uint8_t> ix;
    ix.reserve(kIndexHeaderBytes + 8 * m_current.size());
    Bytes b(ix);
    b.U32(Tag("ix00"));
    b.U32(static_cast<std::uint32_t>(kIndexHeaderBytes - 8 + 8 * m_current.size()));
    b.U16(2);  // longs per entry
    b.U8(0);   // sub type
    b.U8(1);   // AVI_INDEX_OF_CHUNKS
    b.U32(static_cast<std::uint32_t>(m_current.size()));
    b.U32(ChunkId());
    b.U64(static_cast<std::uint64_t>(movi_data));
    b.U32(0);
    for (const IndexEntry& e : m_current) {
      // 'ix00' offsets point at the chunk data, past its 8-byte header, while 'idx1' offsets point
      // at the chunk header. The first chunk lies at movi_data + 4, giving 12 in 'ix00' and 4 in
      // 'idx1'.
      b.U32(static_cast<std::uint32_t>(e.chunk + 8 - movi_data));
      b.U32(e.size);  // the top bit clear: a key frame
    }
    const std::int64_t at = m_end;
    if (Put(ix.data(), ix.size())) {
      s.index_at = at;
      s.index_size = static_cast<std::uint32_t>(ix.size());
    } else {
      indexed = false;
    }
  }
  // Taken after 'ix00', so the standard index counts inside the 'movi' list and 'idx1' lies
  // outside it.
  const std::int64_t movi_end = m_end;

  // 'idx1' is written only when 'ix00' was; a failed 'ix00' leaves the first RIFF with neither.
  if (first && !m_current.empty() && indexed) {
    std::vector<std::uint8_t> idx;
    idx.reserve(8 + 16 * m_current.size());
    Bytes b(idx);
    b.U32(Tag("idx1"));
    b.U32(static_cast<std::uint32_t>(16 * m_current.size()));
    for (const IndexEntry& e : m_current) {
      b.U32(ChunkId());
      b.U32(kKeyFrame);
      b.U32(static_cast<std::uint32_t>(e.chunk - movi_data));
      b.U32(e.size);
    }
    if (Put(idx.data(), idx.size())) {
      m_first_riff = m_current;
    } else {
      indexed = false;
    }
  }

  // The sizes are written over bytes that exist, so they land even on a
  // full disk.
  std::uint8_t size[4];
  // Uses PutAt, not Put, so m_end stays put and a failure truncates nothing.
  const auto put_size = [&](std::int64_t at, std::int64_t value) {
    const std::uint32_t v = Clamp32(value);
    for (int i = 0; i < 4; ++i) size[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return PutAt(at, size, 4);
  };
  s.movi_size = Clamp32(movi_end - s.movi - 8);
  s.riff_size = Clamp32(m_end - s.riff - 8);
  bool sized = put_size(s.movi + 4, s.movi_size);
  // The RIFF size is written even when the 'movi' size failed: the call comes before the `&&`.
  sized = put_size(s.riff + 4, s.riff_size) && sized;
  m_current.clear();
  return indexed && sized;
}

// Builds the complete chunk in the reused m_chunk: 8 header bytes, then the payload. The payload
// is taken as m_chunk.size() minus 8, so a codec's output must follow those 8 bytes. It returns 0
// when the codec fails.
std::size_t TAviWriter::PrepareChunk(ConstPictureView bitmap) {
  m_chunk.resize(8);
  if (m_codec) {
    if (!m_codec->Encode(bitmap, m_chunk)) return 0;
  } else {
    const int w = bitmap.width, h = bitmap.height;
    const int bits = static_cast<int>(m_options.pixel_format);
    const std::size_t stride = static_cast<std::size_t>(DibStride(w, bits));
    m_chunk.resize(8 + stride * static_cast<std::size_t>(h));
    // Device-independent bitmaps keep their bottom row first.
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* s = bitmap.Row(h - 1 - y);
      std::uint8_t* d = m_chunk.data() + 8 + stride * static_cast<std::size_t>(y);
      if (bits == 32) {
        ConvertRow32(s, d, w);
      } else if (bits == 24) {
        ConvertRow24(s, d, w);
        // m_chunk is reused, so without this the row padding would keep bytes of an earlier frame.
        // 32-bit rows have no padding.
        std::fill(d + 3 * w, d + stride, 0);
      } else {
        ConvertRow16(s, d, w);
        std::fill(d + 2 * w, d + stride, 0);
      }
    }
  }
  const std::size_t payload = m_chunk.size() - 8;
  Bytes b(m_chunk);
  b.PatchU32(0, ChunkId());
  b.PatchU32(4, static_cast<std::uint32_t>(payload));
  // Chunks start on even offsets, so an odd payload gets a zero byte that its size field leaves
  // out.
  if (payload % 2 != 0) m_chunk.push_back(0);
  return payload;
}

std::uint32_t TAviWriter::AddFrame(int index, ConstPictureView bitmap) {
  if (bitmap.pixels == nullptr) throw std::invalid_argument("Invalid bitmap");
  // After a failure the stored code comes back each time. After Cancel no code is stored, so
  // kBadHandle is returned.
  if (!m_ready) return m_error.code != 0 ? m_error.code : avierr::kBadHandle;
  if (index != m_frames) return Fail(avierr::kBadParam, AviCause::FrameOutOfTurn);
  if (bitmap.width != m_options.width || bitmap.height != m_options.height)
    return Fail(avierr::kBadSize, AviCause::FrameSize);
  try {
    // Frame 0 sets the stream format: the headers go out with it.
    if (!m_headers_written && !WriteHeaders()) return m_error.code;
    const std::size_t payload = PrepareChunk(bitmap);
    if (payload == 0) return Fail(avierr::kCantCompress, AviCause::CodecRefused);
    if (static_cast<std::int64_t>(payload) > kMaxFrameBytes)
      return Fail(avierr::kBadSize, AviCause::FrameSize);

    const Segment& s = *m_segments.back();
    // The indexes this RIFF would need with this frame: 'ix00', plus 'idx1' in the first RIFF. For
    // n = 10 that is 32 + 80 + 8 + 160 = 280 bytes.
    const std::int64_t n = static_cast<std::int64_t>(m_current.size()) + 1;
    const std::int64_t indexes = static_cast<std::int64_t>(kIndexHeaderBytes) + 8 * n +
                                 (m_segments.size() == 1 ? 8 + 16 * n : 0);
    const std::int64_t riff_after =
        m_end + static_cast<std::int64_t>(m_chunk.size()) + indexes - s.riff;
    // A frame alone in a RIFF is written even past the limit, so rolling over never leaves a RIFF
    // empty.
    if (riff_after > m_options.riff_limit && !m_current.empty()) {
      // Each RIFF needs one of the 256 'indx' slots.
      if (static_cast<int>(m_segments.size()) >= kSuperIndexEntries)
        return Fail(avierr::kBufferTooSmall, AviCause::IndexFull);
      if (!EndSegment()) {
        m_broken = true;
        if (!m_error) Fail(avierr::kFileWrite, AviCause::CannotWrite);
        return m_error.code;
      }
      if (!BeginSegment()) return m_error.code;
    }

    // The chunk's position, taken before Put moves m_end, is what the indexes record.
    const std::int64_t at = m_end;
    if (!Put(m_chunk.data(), m_chunk.size())) return m_error.code;
    m_current.push_back({at, static_cast<std::uint32_t>(payload)});
    m_largest_chunk = std::max(m_largest_chunk, static_cast<std::uint32_t>(payload));
    m_frame_bytes += static_cast<std::int64_t>(payload);
    ++m_frames;
    return 0;
  } catch (const std::bad_alloc&) {
    return Fail(avierr::kMemory, AviCause::OutOfMemory, ENOMEM);
  }
}

// Repeated calls return 0 at once. A file without frames still gets headers. An 'AVIX' RIFF
// without frames is cut away, while the first RIFF is kept even when empty. The open RIFF is ended
// and the header rewritten with the final counts. An error already stored is never overwritten.
std::uint32_t TAviWriter::Close() {
  if (m_closed) return 0;
  m_closed = true;
  m_ready = false;
  if (m_fd < 0) return 0;
  std::uint32_t result = 0;
  try {
    if (!m_headers_written) {
      // No frame reached the file: it still becomes an AVI without frames.
      if (!WriteHeaders()) result = avierr::kFileWrite;
    }
    if (m_headers_written) {
      if (m_segment_open && m_current.empty() && m_segments.size() > 1) {
        // An 'AVIX' RIFF whose first frame did not make it: cut it away.
        m_end = m_segments.back()->riff;
        CutBack(m_end);
        m_segments.pop_back();
        m_segment_open = false;
      }
      if (m_segment_open && !EndSegment()) result = avierr::kFileWrite;
      const std::vector<std::uint8_t> header = HeaderBytes();
      if (!PutAt(0, header.data(), header.size())) result = avierr::kFileWrite;
    }
  } catch (const std::bad_alloc&) {
    result = avierr::kMemory;
    if (!m_error) m_error = AviError{AviCause::OutOfMemory, result, ENOMEM};
  }
  // close is checked only while no earlier failure is being reported.
  if (::close(m_fd) != 0 && result == 0) {
    // Some file systems report a failed write only here.
    result = avierr::kFileWrite;
    if (!m_error) m_error = AviError{AviCause::CannotWrite, result, errno};
  }
  m_fd = -1;
  if (result != 0 && !m_error) m_error = AviError{AviCause::CannotWrite, result, 0};
  return result;
}

}  // namespace wq
