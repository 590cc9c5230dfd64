// wqtool avi read back by ffprobe and ffmpeg: every frame format and codec,
// the frames equal to what wqtool snapshot shows of the same records, compose
// mode, the block marks, and the failures as the tool reports them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "avi_test_support.h"
#include "test_json.h"
#include "wqtool_runner.h"

namespace {

using wqtest::RunWqtool;

// Shared fixture for all tests here. One recording is generated per suite. `units` and `channels`
// are parallel vectors, in the order `frames --json` lists the pictures: entry i gives the Unit
// and camera of the i-th picture. Each test writes its export to the same `out` path.
class WqtoolAvi : public ::testing::Test {
 protected:
  // The recording and its frame list are built once for the suite. ffmpeg is not checked here, so
  // they are built even when every test is then skipped in SetUp.
  static void SetUpTestSuite() {
    dir = wqtest::TempFile("avi");
    std::filesystem::create_directories(dir);
    recording = dir + "/rec.wq";
    // 40 colour records of four cameras, invalid Units between some.
    const auto r = RunWqtool("generate -o '" + recording + "' --seconds 2 --gaps");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto frames = RunWqtool("frames --json '" + recording + "'");
    ASSERT_EQ(frames.status, 0) << frames.err;
    const wqtest::Json list = wqtest::Json::Parse(frames.out);
    for (const wqtest::Json& f : list.AsArray()) {
      units.push_back(static_cast<int>(f["unit"].AsInt()));
      channels.push_back(static_cast<int>(f["channel"].AsInt()));
    }
  }
  // Removing the folder also removes everything tests create inside it: out.avi, snap.bmp, REC.WQ
  // and ro.avi.
  static void TearDownTestSuite() { std::filesystem::remove_all(dir); }
  void SetUp() override {
    if (!avitest::HaveFfmpeg()) GTEST_SKIP() << "ffprobe and ffmpeg are not installed";
  }

  static inline std::string dir, recording;
  static inline std::vector<int> units, channels;
  // Each test overwrites this one path, so a probe reads only the export that test just made.
  std::string out = dir + "/out.avi";
};

TEST_F(WqtoolAvi, EveryVariantReadsBack) {
  // 40 pictures from four cameras means 10 per camera. That is why the single-camera rows (`--view
  // 2`, `--view 4`) expect 10 frames, and the default and quad rows expect 40.
  ASSERT_EQ(units.size(), 40u);
  const struct {
    std::string options;
    std::string codec, tag, pix_fmt, width, height, rate;
    int frames;
  } table[] = {
      {"", "rawvideo", "[0][0][0][0]", "bgr24", "640", "480", "5/1", 40},
      {"--bits 16 --view 2", "rawvideo", "[0][0][0][0]", "rgb555le", "640", "480", "5/1", 10},
      {"--bits 32 --size 340x256 --fps 25", "rawvideo", "[0][0][0][0]", "bgra", "340", "256",
       "25/1", 40},
      {"--codec mjpeg --view 4", "mjpeg", "MJPG", "yuvj420p", "640", "480", "5/1", 10},
      {"--codec ffv1 --view quad --size 800x600", "ffv1", "FFV1", "bgr0", "800", "600", "5/1", 40},
      {"--codec utvideo --fps 1 --levels --gamma 30", "utvideo", "ULRG", "gbrp", "640", "480",
       "1/1", 40},
  };
  for (const auto& row : table) {
    const auto r = RunWqtool("avi '" + recording + "' -o '" + out + "' " + row.options);
    ASSERT_EQ(r.status, 0) << row.options << ": " << r.err;
    auto probe = avitest::Probe(out);
    EXPECT_EQ(probe["codec_name"], row.codec) << row.options << probe["error"];
    EXPECT_EQ(probe["codec_tag_string"], row.tag) << row.options;
    EXPECT_EQ(probe["pix_fmt"], row.pix_fmt) << row.options;
    EXPECT_EQ(probe["width"], row.width) << row.options;
    EXPECT_EQ(probe["height"], row.height) << row.options;
    EXPECT_EQ(probe["r_frame_rate"], row.rate) << row.options;
    EXPECT_EQ(probe["nb_read_frames"], std::to_string(row.frames)) << row.options;
    int status = -1;
    const std::string decoded = avitest::DecodeAll(out, "bgr24", &status);
    EXPECT_EQ(status, 0) << row.options;
    // Each frame is decoded to bgr24 at 3 bytes a pixel. For the default row that is 640*480*3*40
    // = 36,864,000 bytes, and for `--view 2` it is 921,600*10 = 9,216,000.
    EXPECT_EQ(decoded.size(), std::stoul(row.width) * std::stoul(row.height) * 3 * row.frames)
        << row.options;
  }
}

// The picture of a 32-bit BMP as blue, green, red rows, top first.
std::string BmpBgr(const std::string& path, int* width, int* height) {
  // A file shorter than the 54-byte header gives an empty picture. Width and height are then left
  // as the caller set them (0), so the caller's ASSERT on 680 fails.
  const std::string s = wqtest::ReadWhole(path);
  if (s.size() < 54) return {};
  std::int32_t w, h;
  std::uint32_t offset;
  // The standard BMP header holds the pixel data offset at byte 10, the width at byte 18 and the
  // height at byte 22.
  std::memcpy(&offset, s.data() + 10, 4);
  std::memcpy(&w, s.data() + 18, 4);
  std::memcpy(&h, s.data() + 22, 4);
  *width = w;
  *height = h;
  std::string out;
  // BMP rows are stored bottom first, so walking y down from h-1 yields rows top first. Of each
  // 4-byte pixel only the first three (blue, green, red) are kept, which matches ffmpeg's bgr24
  // layout.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x)
      out.append(s, offset + (static_cast<std::size_t>(y) * w + x) * 4, 3);
  return out;
}

TEST_F(WqtoolAvi, FramesAreWhatSnapshotShows) {
  // Uncompressed and lossless exports of camera 3 with adjustments, titles
  // drawn: each frame is the snapshot of its record.
  const std::string options = "--view 3 --size 680x512 --flip --sharpen 2";
  // These are the Units of camera 3's pictures, in the order the export meets them.
  std::vector<int> shown;
  for (std::size_t i = 0; i < units.size(); ++i)
    if (channels[i] == 3) shown.push_back(units[i]);
  ASSERT_EQ(shown.size(), 10u);
  // One 680x512 bgr24 frame is 1,044,480 bytes. Frame k starts at k times that, so k=4 starts at
  // byte 4,177,920.
  const std::size_t frame = 680 * 512 * 3;
  // The byte-for-byte comparison below relies on these two codecs handing back the exact pixels
  // that were written.
  for (const std::string codec : {"none", "ffv1"}) {
    const auto r =
        RunWqtool("avi '" + recording + "' -o '" + out + "' --codec " + codec + " " + options);
    ASSERT_EQ(r.status, 0) << r.err;
    int status = -1;
    const std::string decoded = avitest::DecodeAll(out, "bgr24", &status);
    ASSERT_EQ(decoded.size(), shown.size() * frame) << codec;
    // Three frames are checked: the first, the fifth and the last.
    for (const std::size_t k : {std::size_t{0}, std::size_t{4}, shown.size() - 1}) {
      const std::string bmp = dir + "/snap.bmp";
      const auto s = RunWqtool("snapshot '" + recording + "' --unit " + std::to_string(shown[k]) +
                               " -o '" + bmp + "' " + options);
      ASSERT_EQ(s.status, 0) << s.err;
      int w = 0, h = 0;
      const std::string picture = BmpBgr(bmp, &w, &h);
      ASSERT_EQ(w, 680);
      ASSERT_EQ(h, 512);
      EXPECT_TRUE(decoded.compare(k * frame, frame, picture) == 0)
          << codec << ": frame " << k << " differs";
    }
  }
}

TEST_F(WqtoolAvi, ComposeMode) {
  const struct {
    std::string options;
    std::string width, rate;
    int frames;
    bool warned;
  } table[] = {
      // Camera 1 on the left, camera 2 on the right: one frame per two of
      // the 40 pictures, at half the rate.
      {"--compose --view 1 --pip-view 2", "1280", "5/2", 20, true},
      {"--compose --fps 1 --size 340x256", "680", "1/2", 20, true},
  };
  // Each composed frame pairs two pictures, so 40 pictures make 20 frames at half the rate. Two
  // 340-wide pictures side by side give the 680 width; 5/1 halves to 5/2 and 1/1 to 1/2.
  for (const auto& row : table) {
    const auto r = RunWqtool("avi '" + recording + "' -o '" + out + "' " + row.options);
    ASSERT_EQ(r.status, 0) << row.options << ": " << r.err;
    EXPECT_EQ(r.err.find("Нестандартные пропорции картинки.") != std::string::npos, row.warned)
        << row.options;
    auto probe = avitest::Probe(out);
    EXPECT_EQ(probe["width"], row.width) << row.options << probe["error"];
    EXPECT_EQ(probe["r_frame_rate"], row.rate) << row.options;
    EXPECT_EQ(probe["nb_read_frames"], std::to_string(row.frames)) << row.options;
  }
  // 2.5 frames a second play the pictures at the rate they were taken.
  const auto said =
      RunWqtool("avi '" + recording + "' -o '" + out + "' --compose --view 1 --pip-view 2");
  // 5/2 is the 2.5 fps the tool reports.
  EXPECT_NE(said.out.find("at 2.5 fps"), std::string::npos) << said.out;
  // The quad view already shows every camera: refused, not ignored.
  std::filesystem::remove(out);
  const auto quad = RunWqtool("avi '" + recording + "' -o '" + out + "' --compose --view quad");
  EXPECT_EQ(quad.status, 1);
  EXPECT_NE(quad.err.find("--compose cannot be used with --view quad"), std::string::npos)
      << quad.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(WqtoolAvi, BlockMarks) {
  // The Units of records 10 and 30 (there are invalid Units between some).
  const std::string a = std::to_string(units[10]), b = std::to_string(units[30]);
  const struct {
    std::string marks;
    int frames;
  } table[] = {
      {"--start " + a, 30},
      {"--end " + a, 10},
      {"--start " + a + " --end " + b, 20},
      {"--start " + b + " --end " + a, 20},  // round the end of the source
      {"--start 0 --end 0", 40},
  };
  // The table's frame counts follow from the marks. `--start a` keeps records 10..39 (30 frames),
  // `--end a` keeps 0..9 (10), and a to b keeps 10..29 (20). b to a wraps past the source's end,
  // keeping 30..39 and then 0..9 (20). `--start 0 --end 0` keeps all 40. The 64x48 size keeps
  // these exports small.
  for (const auto& row : table) {
    const auto r = RunWqtool("avi '" + recording + "' -o '" + out + "' --size 64x48 " + row.marks);
    ASSERT_EQ(r.status, 0) << row.marks << ": " << r.err;
    EXPECT_EQ(avitest::Probe(out)["nb_read_frames"], std::to_string(row.frames)) << row.marks;
  }
}

TEST_F(WqtoolAvi, Failures) {
  const std::string capital = dir + "/REC.WQ";
  // The upper-case copy is the recording under test. The second row names it again through `..`
  // and the folder's own name, so a different spelling of the same file is still refused.
  std::filesystem::copy_file(recording, capital, std::filesystem::copy_options::overwrite_existing);
  const std::string original = wqtest::ReadWhole(capital);
  const std::string read_only = dir + "/ro.avi";
  // With mode 0444 the existing file may not be replaced. The check at the end shows it still
  // holds "kept".
  std::ofstream(read_only) << "kept";
  ::chmod(read_only.c_str(), 0444);

  const struct {
    std::string args;
    std::string message;
  } table[] = {
      // Each failure says its own cause, with the system's reason.
      {"'" + capital + "' -o '" + capital + "'", "is the recording itself"},
      {"'" + capital + "' -o '" + dir + "/../" + std::filesystem::path(dir).filename().string() +
           "/REC.WQ'",
       "is the recording itself"},
      {"'" + recording + "' -o '" + read_only + "'", "exists and may not be replaced"},
      {"'" + recording + "' -o '" + dir + "/no/such/folder/out.avi'",
       "cannot create '" + dir + "/no/such/folder/out.avi': No such file or directory"},
      {"'" + recording + "' -o '" + dir + "'", "is a folder"},
      {"'" + recording + "' -o /dev/full",
       "cannot write '/dev/full' (it keeps the frames written before): No "
       "space left on device"},
      {"'" + recording + "' -o '" + out + "' --codec xvid", "unknown --codec"},
      {"'" + recording + "' -o '" + out + "' --bits 8", "--bits"},
      {"'" + recording + "' -o '" + out + "' --fps 0", "--fps"},
      {"'" + recording + "' -o '" + out + "' --start 99999", "block marks"},
      {"'" + recording + "' -o '" + out + "' --pip-view 5", "--pip-view"},
      {"'" + recording + "'", "-o OUT.avi is required"},
  };
  // Every bad invocation must exit with status 1 and put its own message on stderr.
  for (const auto& row : table) {
    const auto r = RunWqtool("avi " + row.args);
    EXPECT_EQ(r.status, 1) << row.args;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << row.args << ": " << r.err;
  }
  // After all the refusals, the recording's bytes are unchanged.
  EXPECT_TRUE(wqtest::ReadWhole(capital) == original) << "the recording was touched";
  EXPECT_EQ(wqtest::ReadWhole(read_only), "kept");
}

TEST_F(WqtoolAvi, FileSizeLimitLeavesAPlayableFile) {
  // The limit (in 512-byte blocks for dash, 1024 for bash: either way within
  // the export) strikes in the middle of a frame.
  const std::string command = "sh -c \"ulimit -f 4000; trap '' XFSZ; exec '" +
                              std::string(WQTOOL_PATH) + "' avi '" + recording + "' -o '" + out +
                              "'\" 2>&1";
  int status = -1;
  const std::string err = avitest::Run(command, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("File too large"), std::string::npos) << err;
  const avitest::FileBytes f(out);
  // The partial file must still parse as a single RIFF with no problems, and hold at least one
  // frame and fewer than all 40.
  const avitest::AviLayout a = avitest::WalkAvi(f);
  EXPECT_TRUE(a.problems.empty()) << a.problems.front();
  ASSERT_EQ(a.riffs.size(), 1u);
  const std::size_t frames = a.riffs[0].frames.size();
  EXPECT_GT(frames, 0u);
  EXPECT_LT(frames, 40u);
  // ffprobe must count exactly the frames WalkAvi found. Each of them must decode fully, at
  // 921,600 bytes apiece.
  EXPECT_EQ(avitest::Probe(out)["nb_read_frames"], std::to_string(frames));
  int decoded = -1;
  EXPECT_EQ(avitest::DecodeAll(out, "bgr24", &decoded).size(), frames * 640 * 480 * 3);
  EXPECT_EQ(decoded, 0);
}

}  // namespace
