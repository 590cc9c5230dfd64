// wqtool mp4 read back by ffprobe and ffmpeg: the options reach the video
// (size, view, rate, compose mode, block marks, quality), the titles become
// the subtitle cues also when they are not drawn, an existing file is
// replaced only with --force, the recording never, and a write error leaves
// a file that plays to its last complete fragment.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "mp4_test_support.h"
#include "test_json.h"
#include "wqtool_runner.h"

namespace {

using wqtest::RunWqtool;

class WqtoolMp4 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = wqtest::TempFile("mp4");
    std::filesystem::create_directories(dir);
    recording = dir + "/rec.wq";
    // 40 colour records of four cameras from 14:05:00 on 7 March 2012, five
    // a second, invalid Units between some.
    const auto r = RunWqtool("generate -o '" + recording + "' --seconds 2 --gaps");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto frames = RunWqtool("frames --json '" + recording + "'");
    ASSERT_EQ(frames.status, 0) << frames.err;
    const wqtest::Json list = wqtest::Json::Parse(frames.out);
    for (const wqtest::Json& f : list.AsArray())
      units.push_back(static_cast<int>(f["unit"].AsInt()));
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir); }
  void SetUp() override {
    if (!avitest::HaveFfmpeg()) GTEST_SKIP() << "ffprobe and ffmpeg are not installed";
    std::filesystem::remove(out);
  }

  wqtest::ToolResult Mp4(const std::string& options) {
    return RunWqtool("mp4 '" + recording + "' -o '" + out + "' --force " + options);
  }

  static inline std::string dir, recording;
  static inline std::vector<int> units;
  std::string out = dir + "/out.mp4";
};

TEST_F(WqtoolMp4, OptionsReachTheVideo) {
  ASSERT_EQ(units.size(), 40u);
  const std::string a = std::to_string(units[10]), b = std::to_string(units[30]);
  const struct {
    std::string options;
    std::string width, height, rate;
    int frames;
  } table[] = {
      {"", "640", "480", "5/1", 40},
      {"--size 340x256 --view 2 --fps 25", "340", "256", "25/1", 10},
      {"--view quad --size 800x600 --fps 1", "800", "600", "1/1", 40},
      // The main view on the left, the picture-in-picture view on the right;
      // every record read is taken, one frame for every two.
      {"--compose --view 1 --pip-view 2 --size 320x240", "640", "240", "5/2", 20},
      {"--start " + a + " --end " + b + " --size 64x48", "64", "48", "5/1", 20},
      {"--start " + b + " --end " + a + " --size 64x48", "64", "48", "5/1", 20},
  };
  for (const auto& row : table) {
    const auto r = Mp4(row.options);
    ASSERT_EQ(r.status, 0) << row.options << ": " << r.err;
    auto video = mp4test::ProbeStream(out, 0);
    EXPECT_EQ(video["codec_name"], "h264") << row.options << video["error"];
    EXPECT_EQ(video["pix_fmt"], "yuv420p") << row.options;
    EXPECT_EQ(video["width"], row.width) << row.options;
    EXPECT_EQ(video["height"], row.height) << row.options;
    EXPECT_EQ(video["r_frame_rate"], row.rate) << row.options;
    EXPECT_EQ(video["nb_read_frames"], std::to_string(row.frames)) << row.options;
    auto text = mp4test::ProbeStream(out, 1);
    EXPECT_EQ(text["codec_name"], "mov_text") << row.options;
    EXPECT_EQ(text["TAG:language"], "rus") << row.options;
    EXPECT_EQ(text["nb_read_packets"], std::to_string(row.frames)) << row.options;
    EXPECT_TRUE(mp4test::PlainWithIndexInFront(out)) << row.options;
  }
}

TEST_F(WqtoolMp4, CuesAreTheTitlesDrawnOrNot) {
  const std::string titles[] = {"", "--no-titles"};
  for (const std::string& options : titles) {
    const auto r = Mp4("--size 64x48 " + options);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<mp4test::Cue> cues = mp4test::SrtCueList(out);
    ASSERT_EQ(cues.size(), 40u) << options;
    EXPECT_EQ(cues.front().times, "00:00:00,000 --> 00:00:00,200") << options;
    EXPECT_EQ(cues.front().text,
              "Ch 1  07.03.12 14:05:00 Ch1T 50Km/h\nШирота: 55°45,0000    Долгота: 037°36,0000")
        << options;
    EXPECT_EQ(cues.back().times, "00:00:07,800 --> 00:00:08,000") << options;
    EXPECT_EQ(cues.back().text.rfind("Ch 4  07.03.12 14:05:01 Ch4", 0), 0u)
        << options << ": " << cues.back().text;
  }
  // Without the position the cue is the title line alone.
  ASSERT_EQ(Mp4("--size 64x48 --no-position --view 3").status, 0);
  const std::vector<std::string> cues = mp4test::SrtCues(out);
  ASSERT_EQ(cues.size(), 10u);
  EXPECT_EQ(cues.front(), "Ch 3  07.03.12 14:05:00 Ch3T 50Km/h");
}

TEST_F(WqtoolMp4, QualityTradesSizeForPicture) {
  std::uintmax_t sizes[2] = {};
  int i = 0;
  const std::string qualities[] = {"20", "90"};
  for (const std::string& quality : qualities) {
    const auto r = Mp4("--size 340x256 --quality " + quality);
    ASSERT_EQ(r.status, 0) << r.err;
    sizes[i++] = std::filesystem::file_size(out);
  }
  EXPECT_LT(sizes[0] * 2, sizes[1]) << "quality 20 should give a much smaller file than 90";
}

TEST_F(WqtoolMp4, ExistingFilesAndTheRecording) {
  const std::string original = wqtest::ReadWhole(recording);
  std::ofstream(out) << "kept";
  // Without --force an existing file is an error and stays as it was.
  const auto kept = RunWqtool("mp4 '" + recording + "' -o '" + out + "'");
  EXPECT_EQ(kept.status, 1);
  EXPECT_NE(kept.err.find("exists; --force replaces it"), std::string::npos) << kept.err;
  EXPECT_EQ(wqtest::ReadWhole(out), "kept");
  // With it the file is replaced.
  const auto forced = RunWqtool("mp4 '" + recording + "' -o '" + out + "' --force --size 64x48");
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(mp4test::ProbeStream(out, 0)["nb_read_frames"], "40");
  // The recording, under any spelling, is never the target.
  const std::string spelt =
      dir + "/../" + std::filesystem::path(dir).filename().string() + "/rec.wq";
  const std::string forces[] = {"", " --force"};
  for (const std::string& force : forces) {
    const auto r = RunWqtool("mp4 '" + recording + "' -o '" + spelt + "'" + force);
    EXPECT_EQ(r.status, 1) << force;
    EXPECT_NE(r.err.find("is the recording itself; it is left alone"), std::string::npos)
        << force << ": " << r.err;
  }
  EXPECT_TRUE(wqtest::ReadWhole(recording) == original) << "the recording was touched";
}

TEST_F(WqtoolMp4, Failures) {
  const struct {
    std::string args;
    std::string message;
  } table[] = {
      {"--quality 0", "--quality"},
      {"--quality 101", "--quality"},
      {"--quality high", "--quality"},
      {"--fps 0", "--fps"},
      {"--compose --view quad", "--compose cannot be used with --view quad"},
      {"--start 99999", "block marks"},
      {"--size 0x48", "--size"},
      {"--codec mjpeg", "codec"},  // the AVI codecs are not MP4's
      {"--bits 16", "bits"},
  };
  for (const auto& row : table) {
    const auto r = Mp4(row.args);
    EXPECT_EQ(r.status, 1) << row.args;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << row.args << ": " << r.err;
  }
  const auto no_out = RunWqtool("mp4 '" + recording + "'");
  EXPECT_EQ(no_out.status, 1);
  EXPECT_NE(no_out.err.find("-o OUT.mp4 is required"), std::string::npos) << no_out.err;
  const auto full = RunWqtool("mp4 '" + recording + "' -o /dev/full --force");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("cannot write '/dev/full'"), std::string::npos) << full.err;
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
}

TEST_F(WqtoolMp4, FileSizeLimitLeavesAPlayableFile) {
  // The limit (in 512-byte blocks for dash, 1024 for bash: either way within
  // the export) strikes in the middle of a fragment.
  const std::string command = "sh -c \"ulimit -f 300; trap '' XFSZ; exec '" +
                              std::string(WQTOOL_PATH) + "' mp4 '" + recording + "' -o '" + out +
                              "'\" 2>&1";
  int status = -1;
  const std::string err = avitest::Run(command, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("File too large"), std::string::npos) << err;
  auto video = mp4test::ProbeStream(out, 0);
  EXPECT_EQ(video["error"], "");
  const int frames = std::stoi(video["nb_read_frames"].empty() ? "0" : video["nb_read_frames"]);
  EXPECT_GT(frames, 0);
  EXPECT_LT(frames, 40);
  int decoded = -1;
  EXPECT_EQ(avitest::DecodeAll(out, "bgr24", &decoded).size(),
            static_cast<std::size_t>(frames) * 640 * 480 * 3);
  EXPECT_EQ(decoded, 0);
  EXPECT_EQ(mp4test::SrtCues(out).size(), static_cast<std::size_t>(frames));
}

}  // namespace
