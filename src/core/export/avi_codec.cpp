/*
 * Encodes 32-bit BGRX pictures into compressed AVI video frames for the three codecs listed in one
 * table. OpenAviCodec looks the FourCC up in that table, treating 0 as Motion JPEG. It builds a
 * libjpeg-turbo encoder for Motion JPEG or a libavcodec intra-only encoder for FFV1 and Ut Video,
 * and returns null when the encoder cannot be set up. Each Encode call appends one compressed
 * frame to the caller's vector and fails on a picture of another size. Handler and Extradata give
 * what the stream header needs.
 */
#include "core/export/avi_codec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

#include "core/export/avi_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace wq {
namespace {

// FourCC codes by which the table, the lookups and the encoders name each format.
constexpr std::int32_t kMjpg = FourCc('M', 'J', 'P', 'G');
constexpr std::int32_t kFfv1 = FourCc('F', 'F', 'V', '1');
constexpr std::int32_t kUlrg = FourCc('U', 'L', 'R', 'G');

// Each entry pairs a name for FindAviCodec, a FourCC, a caption and a flag that is set for the two
// lossless codecs.
constexpr AviCodecInfo kCodecs[] = {
    {"mjpeg", kMjpg, "Motion JPEG", false},
    {"ffv1", kFfv1, "FFV1 (lossless)", true},
    {"utvideo", kUlrg, "Ut Video RGB (lossless)", true},
};

// Motion JPEG through libjpeg-turbo: each frame a baseline JPEG with 4:2:0
// chroma. The stream's quality (0..10000) is the JPEG quality in hundredths.
class MjpegCodec final : public AviCodec {
 public:
  // A quality of 7500 gives JPEG quality 75; anything below 100 becomes 1 and anything above 10000
  // becomes 100.
  MjpegCodec(int width, int height, int quality)
      : m_width(width), m_height(height), m_quality(std::clamp(quality / 100, 1, 100)) {
    m_handle = tjInitCompress();
    // tjBufSize gives the worst-case JPEG size for these dimensions; on its error value no buffer
    // is allocated and Usable is false.
    m_capacity = tjBufSize(width, height, TJSAMP_420);
    if (m_handle != nullptr && m_capacity != static_cast<unsigned long>(-1))
      m_buffer = tjAlloc(static_cast<int>(m_capacity));
  }
  ~MjpegCodec() override {
    if (m_buffer != nullptr) tjFree(m_buffer);
    if (m_handle != nullptr) tjDestroy(m_handle);
  }
  bool Usable() const { return m_handle != nullptr && m_buffer != nullptr; }

  std::int32_t Handler() const override { return kMjpg; }

  // TJPF_BGRX reads 4 bytes per pixel and ignores the fourth; the stride lets rows carry padding.
  bool Encode(ConstPictureView picture, std::vector<std::uint8_t>& out) override {
    if (picture.width != m_width || picture.height != m_height) return false;
    unsigned char* buffer = m_buffer;
    unsigned long size = m_capacity;
    // The buffer holds the worst case, so the library never reallocates it.
    if (tjCompress2(m_handle, picture.pixels, m_width, picture.stride, m_height, TJPF_BGRX, &buffer,
                    &size, TJSAMP_420, m_quality, TJFLAG_NOREALLOC) != 0)
      return false;
    // tjCompress2 has set size to this JPEG's length. The bytes are appended, so whatever the
    // vector already held stays in front of them.
    out.insert(out.end(), buffer, buffer + size);
    return true;
  }

 private:
  int m_width, m_height, m_quality;
  tjhandle m_handle = nullptr;
  unsigned char* m_buffer = nullptr;
  unsigned long m_capacity = 0;
};

// A lossless intra-only encoder of libavcodec, fed the picture as packed
// BGR0 or as planar G, B, R. One thread: the program has no workers.
class LavcCodec final : public AviCodec {
 public:
  // Each failed setup step returns early, leaving m_open false so Usable refuses the encoder; the
  // destructor releases what was allocated.
  LavcCodec(AVCodecID id, AVPixelFormat format, std::int32_t handler, int width, int height)
      : m_handler(handler), m_format(format) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (codec == nullptr) return;
    m_context = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_context == nullptr || m_frame == nullptr || m_packet == nullptr) return;
    m_context->width = width;
    m_context->height = height;
    m_context->pix_fmt = format;
    // Each frame's pts counts up by one in this time base.
    m_context->time_base = AVRational{1, 25};
    m_context->gop_size = 1;  // every frame a key frame
    m_context->thread_count = 1;
    m_context->strict_std_compliance = FF_COMPLIANCE_NORMAL;
    if (avcodec_open2(m_context, codec, nullptr) < 0) return;
    // The encoder may name its own variant of the format (Ut Video does).
    if (m_context->codec_tag != 0) m_handler = static_cast<std::int32_t>(m_context->codec_tag);
    // Copied so Extradata can hand it out as a vector that lives as long as the codec.
    if (m_context->extradata != nullptr && m_context->extradata_size > 0)
      m_extradata.assign(m_context->extradata, m_context->extradata + m_context->extradata_size);
    m_frame->format = format;
    m_frame->width = width;
    m_frame->height = height;
    // Allocates the planes that Fill writes for the chosen format.
    if (av_frame_get_buffer(m_frame, 0) < 0) return;
    m_open = true;
  }
  ~LavcCodec() override {
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
  }
  bool Usable() const { return m_open; }

  std::int32_t Handler() const override { return m_handler; }
  const std::vector<std::uint8_t>& Extradata() const override { return m_extradata; }

  bool Encode(ConstPictureView picture, std::vector<std::uint8_t>& out) override {
    if (!m_open || picture.width != m_frame->width || picture.height != m_frame->height)
      return false;
    // The encoder may still hold a reference to the frame's buffers; this gives Fill buffers of
    // its own to write.
    if (av_frame_make_writable(m_frame) < 0) return false;
    Fill(picture);
    // The pts run 0, 1, 2, … over the frames encoded so far.
    m_frame->pts = m_pts++;
    if (avcodec_send_frame(m_context, m_frame) < 0) return false;
    // Intra-only encoders give the packet of a frame at once.
    if (avcodec_receive_packet(m_context, m_packet) < 0) return false;
    out.insert(out.end(), m_packet->data, m_packet->data + m_packet->size);
    // Unreferenced so the packet can be filled again on the next call.
    av_packet_unref(m_packet);
    return true;
  }

 private:
  // Source pixels are bytes B, G, R, X. BGR0 takes each row whole (width x 4 bytes); GBRP splits
  // them into the G, B and R planes in that order, so the bytes 10, 20, 30, 0 give b 10, g 20, r
  // 30.
  void Fill(ConstPictureView picture) {
    const int w = picture.width;
    for (int y = 0; y < picture.height; ++y) {
      const std::uint8_t* s = picture.Row(y);
      if (m_format == AV_PIX_FMT_BGR0) {
        std::memcpy(m_frame->data[0] + static_cast<std::ptrdiff_t>(y) * m_frame->linesize[0], s,
                    static_cast<std::size_t>(w) * 4);
        continue;
      }
      std::uint8_t* g = m_frame->data[0] + static_cast<std::ptrdiff_t>(y) * m_frame->linesize[0];
      std::uint8_t* b = m_frame->data[1] + static_cast<std::ptrdiff_t>(y) * m_frame->linesize[1];
      std::uint8_t* r = m_frame->data[2] + static_cast<std::ptrdiff_t>(y) * m_frame->linesize[2];
      for (int x = 0; x < w; ++x) {
        b[x] = s[4 * x];
        g[x] = s[4 * x + 1];
        r[x] = s[4 * x + 2];
      }
    }
  }

  std::int32_t m_handler;
  AVPixelFormat m_format;
  AVCodecContext* m_context = nullptr;
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
  std::vector<std::uint8_t> m_extradata;
  std::int64_t m_pts = 0;
  bool m_open = false;
};

}  // namespace

// The default for encoders without setup data: one shared empty vector.
const std::vector<std::uint8_t>& AviCodec::Extradata() const {
  static const std::vector<std::uint8_t> kNone;
  return kNone;
}

std::span<const AviCodecInfo> AviCodecs() { return kCodecs; }

const AviCodecInfo* FindAviCodec(std::int32_t handler) {
  // Handler 0 falls back to Motion JPEG.
  if (handler == 0) handler = kMjpg;
  for (const AviCodecInfo& c : kCodecs) {
    if (c.handler == handler) return &c;
  }
  return nullptr;
}

// An exact, case-sensitive match on the table's name.
const AviCodecInfo* FindAviCodec(const std::string& name) {
  for (const AviCodecInfo& c : kCodecs) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

// Quality reaches only the Motion JPEG encoder; the lossless ones ignore it.
std::unique_ptr<AviCodec> OpenAviCodec(std::int32_t handler, int width, int height, int quality) {
  const AviCodecInfo* info = FindAviCodec(handler);
  if (info == nullptr || width < 1 || height < 1) return nullptr;
  if (info->handler == kMjpg) {
    auto codec = std::make_unique<MjpegCodec>(width, height, quality);
    if (!codec->Usable()) return nullptr;
    return codec;
  }
  std::unique_ptr<LavcCodec> codec;
  // Any table entry that is neither Motion JPEG nor FFV1 is Ut Video, fed as planar G, B, R.
  if (info->handler == kFfv1)
    codec = std::make_unique<LavcCodec>(AV_CODEC_ID_FFV1, AV_PIX_FMT_BGR0, kFfv1, width, height);
  else
    codec = std::make_unique<LavcCodec>(AV_CODEC_ID_UTVIDEO, AV_PIX_FMT_GBRP, kUlrg, width, height);
  // A setup failure yields null, like an unknown handler or a size below 1.
  if (!codec->Usable()) return nullptr;
  return codec;
}

}  // namespace wq
