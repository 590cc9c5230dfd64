#pragma once
// Reading MP4 exports back in tests through ffprobe and ffmpeg, and the
// comparison of decoded pictures with the presented ones.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "avi_test_support.h"

namespace mp4test {

/// ffprobe's key=value entries of stream `index` (with -count_frames), plus
/// "error" for anything it complained about.
inline std::map<std::string, std::string> ProbeStream(const std::string& path, int index) {
  const std::string out = avitest::Run(
      "ffprobe -v error -count_frames -count_packets -select_streams " + std::to_string(index) +
      " -show_entries "
      "stream=codec_name,codec_type,width,height,r_frame_rate,nb_read_frames,nb_read_packets,"
      "pix_fmt:stream_tags=language -of default=noprint_wrappers=1 '" +
      path + "' 2>&1");
  std::map<std::string, std::string> m;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos)
      m[line.substr(0, eq)] = line.substr(eq + 1);
    else
      m["error"] += line;
  }
  return m;
}

/// One subtitle cue as SRT gives it.
struct Cue {
  std::string times;  ///< "00:00:00,000 --> 00:00:00,200"
  std::string text;   ///< lines joined by '\n'
};

/// The subtitle cues of `path` as `ffmpeg -map 0:s -f srt` writes them.
inline std::vector<Cue> SrtCueList(const std::string& path) {
  const std::string srt =
      avitest::Run("ffmpeg -v error -i '" + path + "' -map 0:s -f srt - 2>/dev/null");
  std::vector<Cue> cues;
  std::istringstream in(srt);
  std::string line;
  // Blocks: number, times, text lines, a blank line.
  while (std::getline(in, line)) {
    if (line.empty() || line.back() == '\r') {
      if (!line.empty()) line.pop_back();
      if (line.empty()) continue;
    }
    std::string times;
    std::getline(in, times);
    if (!times.empty() && times.back() == '\r') times.pop_back();
    std::string text;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) break;
      if (!text.empty()) text += '\n';
      text += line;
    }
    cues.push_back({times, text});
  }
  return cues;
}

/// The texts of the cues of `path`.
inline std::vector<std::string> SrtCues(const std::string& path) {
  std::vector<std::string> texts;
  for (const Cue& cue : SrtCueList(path)) texts.push_back(cue.text);
  return texts;
}

/// The types of the top-level boxes of the MP4 file `path`, in file order.
inline std::vector<std::string> TopBoxes(const std::string& path) {
  std::vector<std::string> boxes;
  const avitest::FileBytes f(path);
  for (std::int64_t at = 0; at + 8 <= f.Size();) {
    const std::vector<std::uint8_t> h = f.At(at, 16);
    std::uint64_t size = static_cast<std::uint64_t>(h[0]) << 24 | h[1] << 16 | h[2] << 8 | h[3];
    if (size == 1 && h.size() == 16) {
      size = 0;
      for (int i = 8; i < 16; ++i) size = size << 8 | h[i];
    }
    boxes.emplace_back(reinterpret_cast<const char*>(h.data()) + 4, 4);
    if (size < 8) break;
    at += static_cast<std::int64_t>(size);
  }
  return boxes;
}

/// Peak signal-to-noise ratio in dB of two pictures of the same bytes
/// (blue, green, red, 3 bytes a pixel); infinite when they are equal.
inline double Psnr(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 0.0;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<std::uint8_t>(a[i]) - static_cast<std::uint8_t>(b[i]);
    sum += d * d;
  }
  if (sum == 0) return INFINITY;
  return 10.0 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(a.size())));
}

/// The index (`moov`) comes right after the file type, before the media
/// data, and there are no fragments: the file streams and seeks anywhere.
inline ::testing::AssertionResult PlainWithIndexInFront(const std::string& path) {
  const std::vector<std::string> boxes = TopBoxes(path);
  std::string listed;
  for (const std::string& box : boxes) listed += box + " ";
  const bool plain = boxes.size() >= 3 && boxes[0] == "ftyp" && boxes[1] == "moov" &&
                     boxes.back() == "mdat" &&
                     std::find(boxes.begin(), boxes.end(), "moof") == boxes.end();
  if (plain) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "top-level boxes: " << listed;
}

}  // namespace mp4test
