#pragma once
// Reading AVI files back in tests: a RIFF walker of our own that reads only
// the headers and indexes (so it copes with files of several GiB), and the
// readers people use, ffprobe and ffmpeg, run as programs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace avitest {

inline std::uint32_t Tag(const char (&s)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[3])) << 24;
}

inline std::string TagText(std::uint32_t t) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(t >> (8 * i));
  return s;
}

/// Reads bytes of a file at an offset.
class FileBytes {
 public:
  explicit FileBytes(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0) m_size = st.st_size;
  }
  ~FileBytes() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  bool Ok() const { return m_fd >= 0; }
  std::int64_t Size() const { return m_size; }
  std::vector<std::uint8_t> At(std::int64_t at, std::size_t n) const {
    std::vector<std::uint8_t> b(n);
    const ssize_t got = ::pread(m_fd, b.data(), n, at);
    b.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return b;
  }
  std::uint32_t U32(std::int64_t at) const { return Le(At(at, 4), 4); }
  std::uint16_t U16(std::int64_t at) const { return static_cast<std::uint16_t>(Le(At(at, 2), 2)); }
  std::uint64_t U64(std::int64_t at) const {
    return static_cast<std::uint64_t>(U32(at)) | static_cast<std::uint64_t>(U32(at + 4)) << 32;
  }

 private:
  static std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t n) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < n && i < b.size(); ++i)
      v |= static_cast<std::uint32_t>(b[i]) << (8 * i);
    return v;
  }
  int m_fd;
  std::int64_t m_size = 0;
};

struct FrameChunk {
  std::uint32_t id = 0;
  std::int64_t at = 0;  // chunk header
  std::uint32_t size = 0;
};

struct Riff {
  std::uint32_t type = 0;  // 'AVI ' or 'AVIX'
  std::int64_t at = 0;
  std::uint32_t size = 0;
  std::int64_t movi_at = 0;  // the 'LIST' of 'movi'
  std::uint32_t movi_size = 0;
  std::vector<FrameChunk> frames;
  std::int64_t ix_at = -1;    // 'ix00' inside 'movi'
  std::int64_t idx1_at = -1;  // 'idx1' behind 'movi'
};

struct SuperEntry {
  std::uint64_t offset = 0;
  std::uint32_t size = 0, duration = 0;
};

/// What our walker finds in an AVI file.
struct AviLayout {
  std::vector<Riff> riffs;
  std::int64_t avih_at = -1, strh_at = -1, strf_at = -1, indx_at = -1, dmlh_at = -1;
  std::vector<SuperEntry> super_index;
  std::vector<std::string> problems;  // anything that breaks the RIFF rules
};

/// Walks the top-level RIFFs, the header lists and the chunks of every
/// 'movi' list of `f`.
inline AviLayout WalkAvi(const FileBytes& f) {
  AviLayout a;
  std::int64_t at = 0;
  while (at + 12 <= f.Size()) {
    Riff r;
    r.at = at;
    if (f.U32(at) != Tag("RIFF")) {
      a.problems.push_back("no RIFF at " + std::to_string(at));
      break;
    }
    r.size = f.U32(at + 4);
    r.type = f.U32(at + 8);
    const std::int64_t end = at + 8 + r.size;
    if (end > f.Size())
      a.problems.push_back("RIFF at " + std::to_string(at) + " runs past the end of the file");
    std::int64_t c = at + 12;
    while (c + 8 <= end) {
      const std::uint32_t id = f.U32(c), size = f.U32(c + 4);
      if (id == Tag("LIST")) {
        const std::uint32_t type = f.U32(c + 8);
        if (type == Tag("hdrl")) {
          std::int64_t h = c + 12;
          const std::int64_t hend = c + 8 + size;
          std::vector<std::pair<std::int64_t, std::int64_t>> lists{{h, hend}};
          while (!lists.empty()) {
            auto [p, pend] = lists.back();
            lists.pop_back();
            while (p + 8 <= pend) {
              const std::uint32_t hid = f.U32(p), hsize = f.U32(p + 4);
              if (hid == Tag("LIST")) lists.push_back({p + 12, p + 8 + hsize});
              if (hid == Tag("avih")) a.avih_at = p + 8;
              if (hid == Tag("strh")) a.strh_at = p + 8;
              if (hid == Tag("strf")) a.strf_at = p + 8;
              if (hid == Tag("indx")) a.indx_at = p + 8;
              if (hid == Tag("dmlh")) a.dmlh_at = p + 8;
              p += 8 + hsize + (hsize & 1);
            }
          }
        } else if (type == Tag("movi")) {
          r.movi_at = c;
          r.movi_size = size;
          std::int64_t m = c + 12;
          const std::int64_t mend = c + 8 + size;
          while (m + 8 <= mend) {
            const std::uint32_t mid = f.U32(m), msize = f.U32(m + 4);
            if (mid == Tag("ix00"))
              r.ix_at = m;
            else
              r.frames.push_back({mid, m, msize});
            m += 8 + msize + (msize & 1);
          }
          if (m != mend)
            a.problems.push_back("movi chunks overrun their list at " + std::to_string(c));
        }
      } else if (id == Tag("idx1")) {
        r.idx1_at = c;
      }
      c += 8 + size + (size & 1);
    }
    if (c != end) a.problems.push_back("chunks do not fill the RIFF at " + std::to_string(at));
    a.riffs.push_back(r);
    at = end + (r.size & 1);
  }
  if (at != f.Size()) a.problems.push_back("bytes after the last RIFF");
  if (a.indx_at >= 0) {
    const std::uint32_t in_use = f.U32(a.indx_at + 4);
    for (std::uint32_t i = 0; i < in_use; ++i) {
      const std::int64_t e = a.indx_at + 24 + 16 * static_cast<std::int64_t>(i);
      a.super_index.push_back({f.U64(e), f.U32(e + 8), f.U32(e + 12)});
    }
  }
  return a;
}

// ---- ffprobe and ffmpeg ------------------------------------------------------

inline bool HaveFfmpeg() {
  return std::system("command -v ffprobe >/dev/null 2>&1 && command -v ffmpeg >/dev/null 2>&1") ==
         0;
}

#define AVI_SKIP_WITHOUT_FFMPEG() \
  if (!avitest::HaveFfmpeg()) GTEST_SKIP() << "ffprobe and ffmpeg are not installed"

/// Runs a shell command and returns what it printed on stdout; `status`
/// takes its exit status.
inline std::string Run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  const int raw = ::pclose(p);
  if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

/// ffprobe's view of the first video stream: its key=value entries (with
/// -count_frames, nb_read_frames is the frames it could read).
inline std::map<std::string, std::string> Probe(const std::string& path, bool count_frames = true) {
  const std::string out =
      Run(std::string("ffprobe -v error ") + (count_frames ? "-count_frames " : "") +
          "-select_streams v:0 -show_entries "
          "stream=codec_name,codec_tag_string,width,height,r_frame_rate,nb_read_frames,nb_frames,"
          "pix_fmt "
          "-of default=noprint_wrappers=1 '" +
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

/// Every frame ffmpeg decodes from `path`, converted to `pix_fmt` (bgr24,
/// bgr0, rgb555le ...), concatenated; `status` takes ffmpeg's exit status.
/// Decoding errors make ffmpeg fail (-xerror).
inline std::string DecodeAll(const std::string& path, const std::string& pix_fmt,
                             int* status = nullptr) {
  return Run("ffmpeg -v error -xerror -i '" + path + "' -f rawvideo -pix_fmt " + pix_fmt +
                 " - 2>/dev/null",
             status);
}

}  // namespace avitest
