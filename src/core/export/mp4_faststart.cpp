#include "core/export/mp4_faststart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace wq {
namespace {

// The contexts of one pass, freed whatever ends it.
struct Pass {
  AVFormatContext* in = nullptr;
  AVFormatContext* out = nullptr;
  AVPacket* packet = nullptr;
  std::string temporary;
  bool renamed = false;

  ~Pass() {
    av_packet_free(&packet);
    avformat_close_input(&in);
    if (out != nullptr) {
      avio_closep(&out->pb);
      avformat_free_context(out);
    }
    if (!temporary.empty() && !renamed) std::remove(temporary.c_str());
  }
};

// A name beside `path` that no file has; the file is created empty, with
// the permissions of `path`, which it replaces.
std::string TemporaryBeside(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::vector<char> name(path.begin(), path.end());
  const char suffix[] = ".part-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return {};
  const bool moded = ::fchmod(fd, st.st_mode & 07777) == 0;
  ::close(fd);
  if (!moded) {
    std::remove(name.data());
    return {};
  }
  return name.data();
}

}  // namespace

bool RewriteFastStart(const std::string& path, int frame_num, int frame_den) {
  Pass pass;
  if (avformat_open_input(&pass.in, path.c_str(), nullptr, nullptr) < 0) return false;
  pass.temporary = TemporaryBeside(path);
  if (pass.temporary.empty()) return false;
  if (avformat_alloc_output_context2(&pass.out, nullptr, "mp4", pass.temporary.c_str()) < 0)
    return false;
  for (unsigned i = 0; i < pass.in->nb_streams; ++i) {
    const AVStream* from = pass.in->streams[i];
    AVStream* to = avformat_new_stream(pass.out, nullptr);
    if (to == nullptr || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0) return false;
    to->codecpar->codec_tag = 0;
    to->time_base = from->time_base;
    to->avg_frame_rate = from->avg_frame_rate;
    to->disposition = from->disposition;
    if (av_dict_copy(&to->metadata, from->metadata, 0) < 0) return false;
  }
  if (avio_open(&pass.out->pb, pass.temporary.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "movflags", "faststart", 0);
  const int header = avformat_write_header(pass.out, &options);
  av_dict_free(&options);
  if (header < 0) return false;

  pass.packet = av_packet_alloc();
  if (pass.packet == nullptr) return false;
  const AVRational frame_length{frame_num, frame_den};
  for (;;) {
    const int got = av_read_frame(pass.in, pass.packet);
    if (got == AVERROR_EOF) break;
    if (got < 0) return false;
    const AVStream* from = pass.in->streams[pass.packet->stream_index];
    const AVStream* to = pass.out->streams[pass.packet->stream_index];
    const bool text = from->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE;
    // A text sample is its 16-bit length, then the text: an empty one only
    // ends the cue before it, which the cue's length does already.
    if (text && pass.packet->size <= 2) {
      av_packet_unref(pass.packet);
      continue;
    }
    // Every frame and cue lasts one frame's length; the fragments do not
    // always tell it.
    if (text || pass.packet->duration <= 0)
      pass.packet->duration = av_rescale_q(1, frame_length, from->time_base);
    av_packet_rescale_ts(pass.packet, from->time_base, to->time_base);
    pass.packet->pos = -1;
    if (av_interleaved_write_frame(pass.out, pass.packet) < 0) return false;
  }
  if (av_write_trailer(pass.out) < 0) return false;
  if (avio_closep(&pass.out->pb) < 0) return false;
  avformat_close_input(&pass.in);
  if (std::rename(pass.temporary.c_str(), path.c_str()) != 0) return false;
  pass.renamed = true;
  return true;
}

}  // namespace wq
