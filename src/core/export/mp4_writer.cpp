#include "core/export/mp4_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

#include "core/export/mp4_faststart.h"
#include "core/export/video_target_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace wq {
namespace {

// Fragments begin at key frames; a key frame at least every two seconds
// bounds what a write error can cost.
constexpr int kKeySeconds = 2;
constexpr int kIoBufferSize = 1 << 16;

// The style the subtitle encoder describes the track with: white text of
// the usual default font and size, centred at the bottom.
constexpr char kAssHeader[] =
    "[Script Info]\r\n"
    "ScriptType: v4.00+\r\n"
    "PlayResX: 384\r\n"
    "PlayResY: 288\r\n"
    "\r\n"
    "[V4+ Styles]\r\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
    "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
    "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
    "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\r\n"
    "\r\n"
    "[Events]\r\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";

int Even(int n) { return n + (n & 1); }

}  // namespace

struct Mp4Writer::Lav {
  AVCodecContext* video = nullptr;
  AVCodecContext* text = nullptr;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* text_stream = nullptr;
  std::vector<std::uint8_t> cue_bytes;
  // Cues encoded but not yet written: each goes in just before the first
  // video packet that decodes after it, so the two tracks stay in step
  // while the encoder holds frames back.
  std::deque<AVPacket*> cues;

  ~Lav() {
    for (AVPacket*& cue : cues) av_packet_free(&cue);
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(sws);
    if (format != nullptr) avformat_free_context(format);
    if (io != nullptr) av_freep(&io->buffer);
    avio_context_free(&io);
    avcodec_free_context(&text);
    avcodec_free_context(&video);
  }
};

Mp4Writer::Mp4Writer(const Mp4StreamOptions& options)
    : m_options(options), m_lav(std::make_unique<Lav>()) {
  const Mp4StreamOptions& o = m_options;
  if (o.file_name.empty()) {
    Fail(avierr::kFileOpen, AviCause::NoFileName);
    return;
  }
  if (o.width < 1 || o.height < 1 || o.width > 16384 || o.height > 16384 || o.rate < 1 ||
      o.scale < 1 || o.rate > 100000 || o.scale > 100000 || o.quality < kMp4MinQuality ||
      o.quality > kMp4MaxQuality) {
    Fail(avierr::kBadParam, AviCause::BadParameters);
    return;
  }
  // The libraries' notes (the encoder's settings, ...) are no business of
  // the terminal; errors still reach it.
  av_log_set_level(AV_LOG_ERROR);
  Lav& lav = *m_lav;
  const int width = Even(o.width), height = Even(o.height);
  const AVRational time_base{o.scale, o.rate};

  // The encoders first: one that cannot start leaves the target untouched.
  const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
  const AVCodec* mov_text = avcodec_find_encoder(AV_CODEC_ID_MOV_TEXT);
  if (h264 == nullptr || mov_text == nullptr) {
    Fail(avierr::kNoCompressor, AviCause::UnknownCodec);
    return;
  }
  lav.video = avcodec_alloc_context3(h264);
  lav.text = avcodec_alloc_context3(mov_text);
  lav.frame = av_frame_alloc();
  lav.packet = av_packet_alloc();
  if (lav.video == nullptr || lav.text == nullptr || lav.frame == nullptr ||
      lav.packet == nullptr) {
    Fail(avierr::kMemory, AviCause::OutOfMemory, ENOMEM);
    return;
  }
  AVCodecContext* v = lav.video;
  v->width = width;
  v->height = height;
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  v->time_base = time_base;
  v->framerate = AVRational{o.rate, o.scale};
  v->sample_aspect_ratio = AVRational{1, 1};
  v->gop_size = std::max(1, kKeySeconds * o.rate / o.scale);
  // No B-frames: every frame is shown when it is decoded, so the video
  // starts at 0 with its first cue and needs no edit list, which a
  // fragmented file cannot give before its first frame is known.
  v->max_b_frames = 0;
  // One thread: the program has no workers.
  v->thread_count = 1;
  v->color_range = AVCOL_RANGE_MPEG;
  v->colorspace = AVCOL_SPC_SMPTE170M;
  v->color_primaries = AVCOL_PRI_SMPTE170M;
  v->color_trc = AVCOL_TRC_SMPTE170M;
  v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(v->priv_data, "preset", "medium", 0);
  av_opt_set_double(v->priv_data, "crf", Mp4Crf(o.quality), 0);
  if (avcodec_open2(v, h264, nullptr) < 0) {
    Fail(avierr::kCantCompress, AviCause::CodecRefused);
    return;
  }

  AVCodecContext* t = lav.text;
  t->time_base = time_base;
  t->subtitle_header = static_cast<std::uint8_t*>(av_malloc(sizeof kAssHeader));
  if (t->subtitle_header == nullptr) {
    Fail(avierr::kMemory, AviCause::OutOfMemory, ENOMEM);
    return;
  }
  std::memcpy(t->subtitle_header, kAssHeader, sizeof kAssHeader);
  t->subtitle_header_size = static_cast<int>(sizeof kAssHeader - 1);
  if (avcodec_open2(t, mov_text, nullptr) < 0) {
    Fail(avierr::kCantCompress, AviCause::CodecRefused);
    return;
  }

  lav.frame->format = AV_PIX_FMT_YUV420P;
  lav.frame->width = width;
  lav.frame->height = height;
  lav.sws = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (av_frame_get_buffer(lav.frame, 0) < 0 || lav.sws == nullptr) {
    Fail(avierr::kMemory, AviCause::OutOfMemory, ENOMEM);
    return;
  }
  if (width != o.width || height != o.height) m_padded.Resize(width, height);

  // The file.
  const VideoTargetFile target = OpenVideoTarget(o.file_name, o.protected_path);
  if (target.fd < 0) {
    m_error = target.error;
    return;
  }
  m_fd = target.fd;

  if (avformat_alloc_output_context2(&lav.format, nullptr, "mp4", nullptr) < 0) {
    Fail(avierr::kMemory, AviCause::OutOfMemory, ENOMEM);
    return;
  }
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
  lav.io = buffer == nullptr
               ? nullptr
               : avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, nullptr, &Seek);
  if (lav.io == nullptr) {
    av_free(buffer);
    Fail(avierr::kMemory, AviCause::OutOfMemory, ENOMEM);
    return;
  }
  // Written through the typed callback, which learns where fragments begin.
  lav.io->write_data_type = [](void* opaque, std::uint8_t* data, int size, AVIODataMarkerType type,
                               std::int64_t time) {
    return WriteOut(opaque, data, size, static_cast<int>(type), time);
  };
  lav.format->pb = lav.io;
  lav.format->flags |= AVFMT_FLAG_CUSTOM_IO;

  lav.video_stream = avformat_new_stream(lav.format, nullptr);
  lav.text_stream = avformat_new_stream(lav.format, nullptr);
  if (lav.video_stream == nullptr || lav.text_stream == nullptr ||
      avcodec_parameters_from_context(lav.video_stream->codecpar, v) < 0 ||
      avcodec_parameters_from_context(lav.text_stream->codecpar, t) < 0) {
    Fail(avierr::kMemory, AviCause::OutOfMemory, ENOMEM);
    return;
  }
  // Both tracks count time in one unit, a whole fraction of a frame and
  // fine enough that the muxer keeps it: it compares the time of every
  // packet with the end of the last cue, without converting.
  const int ticks = o.rate * ((10000 + o.rate - 1) / o.rate);
  lav.video_stream->time_base = AVRational{1, ticks};
  lav.video_stream->avg_frame_rate = v->framerate;
  lav.text_stream->time_base = AVRational{1, ticks};
  av_dict_set(&lav.text_stream->metadata, "language", "rus", 0);

  AVDictionary* muxer_options = nullptr;
  av_dict_set(&muxer_options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
  const int header = avformat_write_header(lav.format, &muxer_options);
  av_dict_free(&muxer_options);
  if (!CheckWrite(header)) return;
  m_header_written = true;
  m_ready = true;
}

Mp4Writer::~Mp4Writer() { Close(); }

int Mp4Writer::EncodedWidth() const { return Even(m_options.width); }
int Mp4Writer::EncodedHeight() const { return Even(m_options.height); }

std::uint32_t Mp4Writer::Fail(std::uint32_t code, AviCause cause, int system_error) {
  m_error = AviError{cause, code, system_error};
  m_ready = false;
  return code;
}

int Mp4Writer::WriteOut(void* opaque, std::uint8_t* data, int size, int type, std::int64_t time) {
  auto& self = *static_cast<Mp4Writer*>(opaque);
  // A fragment (or the trailer) begins: everything before it is complete.
  const bool boundary = type == AVIO_DATA_MARKER_SYNC_POINT ||
                        type == AVIO_DATA_MARKER_BOUNDARY_POINT || type == AVIO_DATA_MARKER_TRAILER;
  if (boundary && (type != self.m_marker_type || time != self.m_marker_time) &&
      self.m_position == self.m_size) {
    self.m_complete = self.m_size;
  }
  self.m_marker_type = type;
  self.m_marker_time = time;
  if (self.m_write_error != 0) return AVERROR(self.m_write_error);
  const std::int64_t limit = self.m_options.size_limit;
  for (int done = 0; done < size;) {
    std::size_t want = static_cast<std::size_t>(size - done);
    if (limit > 0) {
      if (self.m_position >= limit) {
        self.m_write_error = ENOSPC;
        return AVERROR(ENOSPC);
      }
      want = static_cast<std::size_t>(std::min<std::int64_t>(want, limit - self.m_position));
    }
    const ssize_t n = ::pwrite(self.m_fd, data + done, want, self.m_position);
    if (n < 0) {
      if (errno == EINTR) continue;
      self.m_write_error = errno;
      return AVERROR(self.m_write_error);
    }
    done += static_cast<int>(n);
    self.m_position += n;
    self.m_size = std::max(self.m_size, self.m_position);
  }
  return size;
}

std::int64_t Mp4Writer::Seek(void* opaque, std::int64_t offset, int whence) {
  auto& self = *static_cast<Mp4Writer*>(opaque);
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return self.m_size;
    case SEEK_SET:
      self.m_position = offset;
      break;
    case SEEK_CUR:
      self.m_position += offset;
      break;
    case SEEK_END:
      self.m_position = self.m_size + offset;
      break;
    default:
      return AVERROR(EINVAL);
  }
  return self.m_position;
}

bool Mp4Writer::CheckWrite(int result) {
  if (m_write_error != 0) {
    // The disk refused bytes: keep the complete fragments only, so the
    // file plays to its last one.
    if (m_fd >= 0 && m_complete < m_size && ::ftruncate(m_fd, m_complete) == 0) m_size = m_complete;
    const int error = m_write_error;
    if (error == ENOMEM) {
      Fail(avierr::kMemory, AviCause::OutOfMemory, error);
    } else {
      Fail(avierr::kFileWrite, AviCause::CannotWrite, error);
    }
    return false;
  }
  if (result < 0) {
    Fail(avierr::kCantCompress, AviCause::CodecRefused);
    return false;
  }
  return true;
}

bool Mp4Writer::WritePackets(bool flush) {
  Lav& lav = *m_lav;
  if (avcodec_send_frame(lav.video, flush ? nullptr : lav.frame) < 0) return CheckWrite(-1);
  for (;;) {
    const int got = avcodec_receive_packet(lav.video, lav.packet);
    if (got == AVERROR(EAGAIN)) return true;
    if (got == AVERROR_EOF) return WriteCues(INT64_MAX);
    if (got < 0) return CheckWrite(got);
    // A key frame begins a fragment: the cues of every frame shown before
    // it belong to the fragment that ends here.
    const bool key = (lav.packet->flags & AV_PKT_FLAG_KEY) != 0;
    if (!WriteCues(key ? lav.packet->pts - 1 : lav.packet->dts)) return false;
    if (lav.packet->duration == 0) lav.packet->duration = 1;
    av_packet_rescale_ts(lav.packet, lav.video->time_base, lav.video_stream->time_base);
    lav.packet->stream_index = lav.video_stream->index;
    if (!CheckWrite(av_write_frame(lav.format, lav.packet))) return false;
    av_packet_unref(lav.packet);
  }
}

bool Mp4Writer::WriteCues(std::int64_t until) {
  Lav& lav = *m_lav;
  while (!lav.cues.empty() && lav.cues.front()->dts <= until) {
    AVPacket* cue = lav.cues.front();
    lav.cues.pop_front();
    av_packet_rescale_ts(cue, lav.text->time_base, lav.text_stream->time_base);
    cue->stream_index = lav.text_stream->index;
    const int written = av_write_frame(lav.format, cue);
    av_packet_free(&cue);
    if (!CheckWrite(written)) return false;
  }
  return true;
}

bool Mp4Writer::WriteCue(std::string_view cue) {
  Lav& lav = *m_lav;
  // An event line of the subtitle encoder: read order, layer, style, name,
  // margins, effect, then the text with "\N" for a line break. Control
  // characters and the override braces of the format become blanks.
  m_ass.assign("0,0,Default,,0,0,0,,");
  for (const char c : cue) {
    if (c == '\n') {
      m_ass += "\\N";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == '{' || c == '}' || c == '\\') {
      m_ass += ' ';
    } else {
      m_ass += c;
    }
  }
  AVSubtitleRect rect{};
  rect.type = SUBTITLE_ASS;
  rect.ass = m_ass.data();
  AVSubtitleRect* rects[] = {&rect};
  AVSubtitle subtitle{};
  subtitle.num_rects = 1;
  subtitle.rects = rects;
  subtitle.end_display_time = static_cast<std::uint32_t>(1000LL * m_options.scale / m_options.rate);
  lav.cue_bytes.resize(64 + 8 * m_ass.size());
  const int size = avcodec_encode_subtitle(lav.text, lav.cue_bytes.data(),
                                           static_cast<int>(lav.cue_bytes.size()), &subtitle);
  if (size < 0) return CheckWrite(size);
  AVPacket* p = av_packet_alloc();
  if (p == nullptr || av_new_packet(p, size) < 0) {
    av_packet_free(&p);
    return Fail(avierr::kMemory, AviCause::OutOfMemory, ENOMEM) == 0;
  }
  std::memcpy(p->data, lav.cue_bytes.data(), static_cast<std::size_t>(size));
  // The cue lasts until the next frame.
  p->pts = p->dts = m_frames;
  p->duration = 1;
  p->flags |= AV_PKT_FLAG_KEY;
  lav.cues.push_back(p);
  return true;
}

std::uint32_t Mp4Writer::AddFrame(ConstPictureView picture, std::string_view cue) {
  if (!m_ready) return m_error ? m_error.code : Fail(avierr::kBadParam, AviCause::NotReady);
  if (picture.pixels == nullptr || picture.width != m_options.width ||
      picture.height != m_options.height) {
    return Fail(avierr::kBadSize, AviCause::FrameSize);
  }
  Lav& lav = *m_lav;
  ConstPictureView source = picture;
  if (m_padded.width() > 0) {
    // An odd size: the last column and row are repeated to make it even.
    PictureView padded = m_padded.View();
    CopyPicture(picture, padded, 0, 0);
    for (int y = 0; y < picture.height; ++y) {
      std::uint8_t* row = padded.Row(y);
      for (int x = picture.width; x < padded.width; ++x)
        std::memcpy(row + 4 * x, row + 4 * (picture.width - 1), 4);
    }
    for (int y = picture.height; y < padded.height; ++y)
      std::memcpy(padded.Row(y), padded.Row(picture.height - 1),
                  static_cast<std::size_t>(padded.stride));
    source = padded;
  }
  if (av_frame_make_writable(lav.frame) < 0)
    return Fail(avierr::kMemory, AviCause::OutOfMemory, ENOMEM);
  const std::uint8_t* planes[1] = {source.pixels};
  const int strides[1] = {source.stride};
  sws_scale(lav.sws, planes, strides, 0, source.height, lav.frame->data, lav.frame->linesize);
  lav.frame->pts = m_frames;
  if (!WriteCue(cue) || !WritePackets(false)) return m_error.code;
  ++m_frames;
  return 0;
}

std::uint32_t Mp4Writer::Close() {
  if (m_closed) return 0;
  m_closed = true;
  std::uint32_t result = 0;
  bool complete = false;
  // A writer stopped by a failure keeps what it cut back to; else the frames
  // the encoder holds are written and the file completed.
  if (m_header_written && m_ready) {
    if (WritePackets(true) && CheckWrite(av_write_trailer(m_lav->format))) {
      complete = true;
    } else {
      result = m_error.code;
    }
  }
  m_ready = false;
  m_lav.reset();
  if (m_fd < 0) return result;
  struct stat st {};
  const bool regular = ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
  if (::close(m_fd) != 0 && result == 0) {
    result = Fail(avierr::kFileWrite, AviCause::CannotWrite, errno);
    complete = false;
  }
  m_fd = -1;
  // The complete fragmented file plays as it is; the plain one with its
  // index in front is better still where there is room for it.
  if (complete && regular) RewriteFastStart(m_options.file_name, m_options.scale, m_options.rate);
  return result;
}

}  // namespace wq
