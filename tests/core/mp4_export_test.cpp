// The MP4 export: H.264 frames that decode close to the presented pictures,
// a Russian mov_text track whose cues are the titles the pictures show, the
// rate and size of the AVI export (compose mode included), the quality
// dialog, the refusal of the open recording, a Stop and a full disk that
// both leave a file that plays to its last frame.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/export/avi_export.h"
#include "core/export/mp4_faststart.h"
#include "core/export/mp4_settings.h"
#include "core/export/mp4_writer.h"
#include "core/player/playback_engine.h"
#include "core/player/presentation.h"
#include "core/recording/source.h"
#include "core/sample/sample_generator.h"
#include "fake_host.h"
#include "mp4_test_support.h"

namespace wq {
namespace {

// The process id in the name keeps concurrent test processes sharing TempDir apart.
std::string Temp(const std::string& name) {
  return std::string(::testing::TempDir()) + "/mp4_export_" + std::to_string(::getpid()) + "_" +
         name;
}

// Copies the first three of each pixel's four bytes, row by row through Row, giving packed bgr24
// that can be compared with the decoder's output.
std::string Bgr(ConstPictureView p) {
  std::string out;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      out.append(reinterpret_cast<const char*>(p.Row(y)) + 4 * x, 3);
  return out;
}

// Generates a recording at 5 pictures a second in memory and writes its bytes to path.
void WriteSample(const std::string& path, int cameras, int seconds) {
  SampleOptions o;
  o.cameras = cameras;
  o.seconds = seconds;
  o.fps = 5;
  MemorySampleSink sink;
  GenerateSample(o, sink);
  const std::vector<std::uint8_t>& bytes = sink.Bytes();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The main window of a program without windows: each presentation is kept
// with the texts it drew (or would have drawn) over the picture.
class Screen : public test::StubHost, public AviExportHost {
 public:
  // Builds the engine on this source with this object as its host, sets the layout and reports the
  // source open. The lists are then cleared, so they hold only what a later export presents.
  explicit Screen(const std::string& recording, CameraLayout layout) {
    source.Open(recording, false);
    m_engine = std::make_unique<PlaybackEngine>(source, *this);
    engine = m_engine.get();
    settings.layout = layout;
    engine->SetMainLayout(layout);
    engine->OnSourceOpened();
    pictures.clear();
    titles.clear();
    tops.clear();
  }

  void PresentMain() override {
    // Draws the engine's current picture at the size the export set through SetPictureArea. It
    // keeps the pixels, the title line and the top line: the counter line when counter_view is
    // set, the position text otherwise.
    main.DrawFrame(engine->Picture(), engine->PictureHeader(), settings, width, height, nullptr);
    pictures.push_back(Bgr(main.Picture()));
    titles.push_back(main.TitleLine());
    tops.push_back(settings.counter_view ? main.CounterLine() : main.PositionText());
    StubHost::PresentMain();
  }
  void PresentPip() override { StubHost::PresentPip(); }
  void SetPictureArea(int w, int h) override {
    width = w;
    height = h;
  }
  ConstPictureView MainPicture() const override { return main.Picture(); }
  ConstPictureView PipPicture() const override { return pip.Picture(); }
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  // Records the quality offered and returns the test's answer. An empty answer makes the export
  // stop before writing, as QualityDialogIsAskedBeforeTheFileIsTouched shows.
  std::optional<int> ChooseMp4Quality(int quality) override {
    offered = quality;
    return choose;
  }

  RecordingSource source;
  PresentationSettings settings;
  Presentation main, pip;
  int width = 640, height = 480;
  std::vector<std::string> pictures, titles, tops, errors;
  std::optional<int> choose;
  int offered = -1;

 private:
  // Owns the engine; the public engine pointer points at it.
  std::unique_ptr<PlaybackEngine> m_engine;
};

// MP4 output at 5 frames a second with the dialog off, so exports run without asking.
AviExportSettings Mp4Settings(const std::string& file, int width, int height, int quality = 60) {
  AviExportSettings s;
  s.container = VideoContainer::Mp4;
  s.property.file_name = file;
  s.property.width = width;
  s.property.height = height;
  s.property.rate = 5;
  s.mp4_quality = quality;
  s.show_compressor_dialog = false;
  return s;
}

class Mp4Export : public ::testing::Test {
 protected:
  void SetUp() override { WriteSample(recording, 4, 2); }  // 40 records, cameras 1, 2, 3, 4, ...
  void TearDown() override {
    std::remove(recording.c_str());
    // Setting MP4_KEEP leaves the exported file in place for inspection.
    if (!std::getenv("MP4_KEEP")) std::remove(out.c_str());
  }
  std::string recording = Temp("rec.wq");
  std::string out = Temp("out.mp4");
};

TEST(Mp4Settings, QualityGivesTheConstantQualityFactor) {
  const struct {
    int quality, crf;
  } table[] = {
      {1, 50},   // 50.49
      {60, 20},  // 20.4, the default
      {50, 26},  // 25.5: halfway goes to the even neighbour
      {51, 25},  // 24.99
      {98, 1},   // 1.02
      {99, 1},   // 0.51
      {100, 1},  // 0 would be the lossless profile most players cannot decode
      {0, 50},   // brought into 1..100
      {101, 1},
  };
  for (const auto& row : table) EXPECT_EQ(Mp4Crf(row.quality), row.crf) << row.quality;
}

// Only a last path component ending in .mp4, in any letter case, means MP4. WithVideoExtension
// keeps such names and names already ending .avi, and appends .avi to all others, including
// "/v/a.mp4.x".
TEST(Mp4Settings, NamesThatWriteMp4) {
  const struct {
    const char* name;
    bool mp4;
    const char* written;
  } table[] = {
      {"/v/a.mp4", true, "/v/a.mp4"},      {"/v/a.MP4", true, "/v/a.MP4"},
      {"/v/a.Mp4", true, "/v/a.Mp4"},      {"/v/a.mp4.x", false, "/v/a.mp4.x.avi"},
      {"/v/a", false, "/v/a.avi"},         {"/v/a.avi", false, "/v/a.avi"},
      {"/v.mp4/a", false, "/v.mp4/a.avi"}, {"mp4", false, "mp4.avi"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(IsMp4Name(row.name), row.mp4) << row.name;
    EXPECT_EQ(WithVideoExtension(row.name), row.written) << row.name;
  }
}

// Per layout, an AVI export of the same recording first records the titles and top lines the
// screen shows. The MP4 export then runs, with the title overlay possibly off. Its video, cues and
// decoded pixels are checked against those records.
TEST_F(Mp4Export, FramesDecodeCloseToThePresentedPicturesWithTheTitlesAsCues) {
  AVI_SKIP_WITHOUT_FFMPEG();
  const struct {
    CameraLayout layout;
    bool titles, counter_view, ll_view;
    std::size_t frames;
  } table[] = {
      {CameraLayout::All, true, false, true, 40},
      // Titles not drawn: the cues still carry them.
      {CameraLayout::Channel2, false, false, true, 10},
      {CameraLayout::Quad, true, false, false, 40},
      {CameraLayout::All, true, true, true, 40},
  };
  for (const auto& row : table) {
    // Layout times ten plus the titles flag: layout 2 with titles shows as 21.
    SCOPED_TRACE(static_cast<int>(row.layout) * 10 + row.titles);
    // What the picture shows with titles, to compare the cues with.
    Screen shown(recording, row.layout);
    shown.settings.counter_view = row.counter_view;
    shown.settings.ll_view = row.ll_view;
    AviExportSettings reference = Mp4Settings(out, 340, 256);
    reference.container = VideoContainer::Avi;
    reference.property.file_name = Temp("reference.avi");
    ExportBlockAvi(*shown.engine, shown, shown, reference);
    std::remove(reference.property.file_name.c_str());
    // The reference must have presented exactly one picture per frame the MP4 should hold.
    ASSERT_EQ(shown.titles.size(), row.frames);

    Screen w(recording, row.layout);
    w.settings.titles = row.titles;
    w.settings.counter_view = row.counter_view;
    w.settings.ll_view = row.ll_view;
    AviExportSettings s = Mp4Settings(out, 340, 256);
    s.counter_view = row.counter_view;
    s.ll_view = row.ll_view;
    const AviExportResult r = ExportBlockAvi(*w.engine, w, w, s);
    EXPECT_TRUE(r.ready);
    EXPECT_EQ(r.error, 0u);
    EXPECT_TRUE(w.errors.empty());
    ASSERT_EQ(w.pictures.size(), row.frames);
    EXPECT_EQ(r.frames, static_cast<int>(row.frames));

    // Stream 0 must be H.264 in yuv420p at the requested size and 5 frames a second, with no read
    // error.
    auto video = mp4test::ProbeStream(out, 0);
    EXPECT_EQ(video["codec_name"], "h264") << video["error"];
    EXPECT_EQ(video["pix_fmt"], "yuv420p");
    EXPECT_EQ(video["width"], "340");
    EXPECT_EQ(video["height"], "256");
    EXPECT_EQ(video["r_frame_rate"], "5/1");
    EXPECT_EQ(video["nb_read_frames"], std::to_string(row.frames));
    EXPECT_EQ(video["error"], "");
    auto text = mp4test::ProbeStream(out, 1);
    EXPECT_EQ(text["codec_name"], "mov_text");
    EXPECT_EQ(text["TAG:language"], "rus");
    EXPECT_EQ(text["nb_read_packets"], std::to_string(row.frames));

    // The finished file is unfragmented, with its index ahead of the media data.
    EXPECT_TRUE(mp4test::PlainWithIndexInFront(out));

    // One cue a frame, lasting until the next.
    const std::vector<mp4test::Cue> cues = mp4test::SrtCueList(out);
    ASSERT_EQ(cues.size(), row.frames);
    for (const std::size_t i : {std::size_t{0}, row.frames - 1}) {
      const bool top = row.counter_view || row.ll_view;
      // A cue is the title line, followed after a newline by the top line whenever counter_view or
      // ll_view is set, even in the row where titles are not drawn.
      EXPECT_EQ(cues[i].text, shown.titles[i] + (top ? "\n" + shown.tops[i] : "")) << "cue " << i;
    }
    EXPECT_NE(cues.front().text, cues.back().text);
    // At 5 frames a second each cue spans 200 ms and ends where the next begins.
    EXPECT_EQ(cues[0].times, "00:00:00,000 --> 00:00:00,200");
    EXPECT_EQ(cues[1].times, "00:00:00,200 --> 00:00:00,400");

    // Quality 60: the decoded pictures stay close to the presented ones.
    int status = -1;
    const std::string decoded = avitest::DecodeAll(out, "bgr24", &status);
    EXPECT_EQ(status, 0);
    const std::size_t frame_bytes = w.pictures[0].size();
    ASSERT_EQ(decoded.size(), frame_bytes * row.frames);
    // Starting at infinity and keeping the minimum makes the 30 dB check hold for every frame, not
    // just on average.
    double worst = INFINITY;
    for (std::size_t i = 0; i < row.frames; ++i)
      worst = std::min(worst,
                       mp4test::Psnr(decoded.substr(i * frame_bytes, frame_bytes), w.pictures[i]));
    EXPECT_GT(worst, 30.0) << "a decoded frame strays from the presented picture";
  }
}

// With compose, two pictures make one frame, so 40 pictures give 20 frames at 5/2. An odd 63×47
// size is encoded as 64×48, and the frame count and rate stay at 40 and 5/1.
TEST_F(Mp4Export, ComposeAndOddSizesKeepTheRateAndCoverTheFrame) {
  AVI_SKIP_WITHOUT_FFMPEG();
  const struct {
    int width, height;
    bool compose;
    const char* rate;
    const char* encoded_width;
    const char* encoded_height;
    int frames;
  } table[] = {
      // One frame for every two pictures at half the rate.
      {680, 256, true, "5/2", "680", "256", 20},
      // 4:2:0 needs an even size: the last column and row are repeated.
      {63, 47, false, "5/1", "64", "48", 40},
  };
  for (const auto& row : table) {
    Screen w(recording, CameraLayout::All);
    // Compose pairs the main picture with the second one, so that picture is switched on to match
    // the compose setting.
    w.engine->SetPipExists(row.compose);
    AviExportSettings s = Mp4Settings(out, row.width, row.height);
    s.compose = row.compose;
    s.property.scale = row.compose ? 2 : 1;
    const AviExportResult r = ExportBlockAvi(*w.engine, w, w, s);
    EXPECT_TRUE(r.ready);
    EXPECT_EQ(r.frames, row.frames);
    auto video = mp4test::ProbeStream(out, 0);
    EXPECT_EQ(video["r_frame_rate"], row.rate) << video["error"];
    EXPECT_EQ(video["width"], row.encoded_width);
    EXPECT_EQ(video["height"], row.encoded_height);
    EXPECT_EQ(video["nb_read_frames"], std::to_string(row.frames));
    EXPECT_EQ(mp4test::SrtCues(out).size(), static_cast<std::size_t>(row.frames));
  }
}

TEST_F(Mp4Export, OddSizedPictureIsPaddedWithItsEdge) {
  AVI_SKIP_WITHOUT_FFMPEG();
  // A 3 x 3 picture, left column red and the rest blue: the padded fourth
  // column repeats the blue, the fourth row the bottom row.
  Surface picture(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      std::uint8_t* p = picture.View().Row(y) + 4 * x;
      // Byte 0 is blue and byte 2 is red; the fourth byte is unused.
      p[0] = x == 0 ? 0 : 255;
      p[1] = 0;
      p[2] = x == 0 ? 255 : 0;
      p[3] = 0;
    }
  {
    Mp4StreamOptions o;
    o.file_name = out;
    o.width = 3;
    o.height = 3;
    o.quality = 100;
    Mp4Writer writer(o);
    ASSERT_TRUE(writer.Ready());
    EXPECT_EQ(writer.EncodedWidth(), 4);
    // AddFrame returns 0 on success; "x" becomes the frame's cue.
    EXPECT_EQ(writer.AddFrame(picture.View(), "x"), 0u);
    EXPECT_EQ(writer.Close(), 0u);
  }
  int status = -1;
  const std::string decoded = avitest::DecodeAll(out, "bgr24", &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(decoded.size(), 4u * 4u * 3u);
  // Chroma is shared by 2 x 2 pixels: look at the right pair's blue.
  for (int y : {0, 3}) {
    // In a 4-pixel-wide bgr24 frame, pixel 3 of row y starts at byte (y·4+3)·3, which is blue, and
    // red sits two bytes on. Rows 0 and 3 cover the original rows and the padded row.
    const auto blue = static_cast<std::uint8_t>(decoded[(y * 4 + 3) * 3]);
    const auto red = static_cast<std::uint8_t>(decoded[(y * 4 + 3) * 3 + 2]);
    EXPECT_GT(blue, 200) << "row " << y;
    EXPECT_LT(red, 60) << "row " << y;
  }
}

// The export is stopped partway. The file must still hold exactly the frames reported, with one
// cue each, and the last cue must match the last title and position text.
TEST_F(Mp4Export, StopLeavesAFileThatPlaysToItsLastFrame) {
  AVI_SKIP_WITHOUT_FFMPEG();
  Screen w(recording, CameraLayout::All);
  w.stop_after = w.pumps + 20;  // one pump a record read
  const AviExportResult r = ExportBlockAvi(*w.engine, w, w, Mp4Settings(out, 64, 48));
  EXPECT_TRUE(r.stopped);
  EXPECT_GT(r.frames, 5);
  EXPECT_LT(r.frames, 40);
  auto video = mp4test::ProbeStream(out, 0);
  EXPECT_EQ(video["nb_read_frames"], std::to_string(r.frames)) << video["error"];
  EXPECT_EQ(video["error"], "");
  const std::vector<std::string> cues = mp4test::SrtCues(out);
  ASSERT_EQ(cues.size(), static_cast<std::size_t>(r.frames));
  EXPECT_EQ(cues.back(), w.titles.back() + "\n" + w.main.PositionText());
  EXPECT_TRUE(mp4test::PlainWithIndexInFront(out));
  // The rewrite with the index in front leaves nothing beside the file.
  for (const auto& entry : std::filesystem::directory_iterator(::testing::TempDir()))
    EXPECT_EQ(entry.path().string().find(out + ".part"), std::string::npos) << entry.path();
}

// Random noise at quality 100 compresses poorly, so the 600000-byte limit is reached within 200
// frames. The writer must report a write failure caused by ENOSPC and stay failed. The file must
// stay within the limit and still decode, keeping fewer frames than were written.
TEST_F(Mp4Export, FullDiskKeepsTheCompleteFragments) {
  AVI_SKIP_WITHOUT_FFMPEG();
  // Noise compresses badly: a few fragments (each from a key frame) fill
  // the allowed size.
  Surface picture(160, 120);
  std::mt19937 random(7);
  Mp4StreamOptions o;
  o.file_name = out;
  o.width = 160;
  o.height = 120;
  o.quality = 100;
  o.size_limit = 600000;
  int written = 0;
  std::uint32_t failed = 0;
  {
    Mp4Writer writer(o);
    ASSERT_TRUE(writer.Ready());
    // The loop ends at the first failed AddFrame; written counts only the frames accepted before
    // it.
    for (int i = 0; i < 200 && failed == 0; ++i) {
      for (std::size_t b = 0; b < picture.size_bytes(); ++b)
        picture.pixels()[b] = static_cast<std::uint8_t>(random());
      failed = writer.AddFrame(picture.View(), "кадр " + std::to_string(i));
      if (failed == 0) ++written;
    }
    EXPECT_EQ(failed, avierr::kFileWrite);
    EXPECT_EQ(writer.Error().cause, AviCause::CannotWrite);
    EXPECT_EQ(writer.Error().system_error, ENOSPC);
    EXPECT_FALSE(writer.Ready());
    // Once failed, the writer refuses any further frames with the same code.
    EXPECT_EQ(writer.AddFrame(picture.View(), ""), avierr::kFileWrite);
  }
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_LE(st.st_size, o.size_limit);
  // Left fragmented, its index in front.
  const std::vector<std::string> boxes = mp4test::TopBoxes(out);
  ASSERT_GE(boxes.size(), 4u);
  // The index box is second, the first fragment follows it, and the file ends on a media data box.
  EXPECT_EQ(boxes[1], "moov");
  EXPECT_EQ(boxes[2], "moof");
  EXPECT_EQ(boxes.back(), "mdat");
  auto video = mp4test::ProbeStream(out, 0);
  EXPECT_EQ(video["error"], "") << "the file is cut back to whole fragments";
  // An empty frame count is read as 0, so stoi does not throw when the probe reports none.
  const int read = std::stoi(video["nb_read_frames"].empty() ? "0" : video["nb_read_frames"]);
  EXPECT_GT(read, 0);
  // Fewer frames than written: those in the fragment cut off by the limit are gone.
  EXPECT_LT(read, written);
  int status = -1;
  avitest::DecodeAll(out, "bgr24", &status);
  EXPECT_EQ(status, 0);
  const std::vector<std::string> cues = mp4test::SrtCues(out);
  ASSERT_EQ(cues.size(), static_cast<std::size_t>(read));
  // Frame numbers start at 0, so the last kept cue carries read - 1.
  EXPECT_EQ(cues.back(), "кадр " + std::to_string(read - 1));
}

// The output first holds "kept". A cancelled dialog, with 45 offered, must leave the file
// untouched and report no frames. A second export with 80 chosen writes all 40 frames and reports
// 80.
TEST_F(Mp4Export, QualityDialogIsAskedBeforeTheFileIsTouched) {
  std::ofstream(out, std::ios::binary) << "kept";
  AviExportSettings s = Mp4Settings(out, 64, 48, 45);
  s.show_compressor_dialog = true;
  {
    Screen w(recording, CameraLayout::All);
    w.choose = std::nullopt;
    const AviExportResult r = ExportBlockAvi(*w.engine, w, w, s);
    EXPECT_EQ(w.offered, 45);
    EXPECT_FALSE(r.ready);
    EXPECT_EQ(r.frames, 0);
    EXPECT_EQ(r.mp4_quality, 45);
    EXPECT_EQ(avitest::Run("cat '" + out + "'"), "kept");
  }
  Screen w(recording, CameraLayout::All);
  w.choose = 80;
  const AviExportResult r = ExportBlockAvi(*w.engine, w, w, s);
  EXPECT_TRUE(r.ready);
  EXPECT_EQ(r.mp4_quality, 80);
  EXPECT_EQ(r.frames, 40);
}

TEST_F(Mp4Export, TheRecordingIsNeverTheTarget) {
  struct stat before {};
  ASSERT_EQ(::stat(recording.c_str(), &before), 0);
  // The recording, spelt otherwise.
  const std::filesystem::path path(recording);
  // A "/./" inserted before the file name names the recording itself by a different spelling.
  const std::string target = path.parent_path().string() + "/./" + path.filename().string();
  Screen w(recording, CameraLayout::All);
  const AviExportResult r = ExportBlockAvi(*w.engine, w, w, Mp4Settings(target, 64, 48));
  EXPECT_FALSE(r.ready);
  EXPECT_EQ(r.failure.cause, AviCause::TargetIsRecording);
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.errors[0], "Невозможно открыть файл.");
  struct stat after {};
  ASSERT_EQ(::stat(recording.c_str(), &after), 0);
  EXPECT_EQ(after.st_size, before.st_size);
  // Size and modification time down to the nanosecond are unchanged, so the recording was not
  // opened for writing.
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// Each of the two start positions gives three records from the Channel1 layout, six frames in all,
// each with its cue.
TEST_F(Mp4Export, ClipsWriteEveryValidRecordRead) {
  AVI_SKIP_WITHOUT_FFMPEG();
  Screen w(recording, CameraLayout::Channel1);
  const std::int64_t unit = w.source.UnitSize();
  const std::int64_t positions[] = {0, 12 * unit};  // records 0.. and 4..
  const AviExportResult r = ExportClipsAvi(*w.engine, w, w, Mp4Settings(out, 64, 48), positions, 3);
  EXPECT_TRUE(r.ready);
  EXPECT_EQ(r.frames, 6);
  auto video = mp4test::ProbeStream(out, 0);
  EXPECT_EQ(video["nb_read_frames"], "6") << video["error"];
  EXPECT_EQ(mp4test::SrtCues(out).size(), 6u);
}

TEST_F(Mp4Export, FailedRewriteLeavesTheFileAsItWas) {
  // Not an MP4 at all: nothing to copy; the file and its folder stay as
  // they were.
  std::ofstream(out, std::ios::binary) << "not a movie";
  // Text that is not MP4 gives RewriteFastStart nothing to copy, so it returns false and leaves
  // the bytes as they were with no ".part" file beside them.
  EXPECT_FALSE(RewriteFastStart(out, 1, 5));
  EXPECT_EQ(avitest::Run("cat '" + out + "'"), "not a movie");
  for (const auto& entry : std::filesystem::directory_iterator(::testing::TempDir()))
    EXPECT_EQ(entry.path().string().find(out + ".part"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace wq
