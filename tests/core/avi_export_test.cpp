// The block and clip AVI exports in process: every AVI frame, as ffmpeg
// decodes it, is the picture the main window presented (or, in compose
// mode, the main and picture-in-picture pictures side by side); which frame
// records are taken; the exporting mark, the stop flag, the codec dialog, and
// the refusal of the open recording as the target.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "avi_test_support.h"
#include "core/export/avi_codec.h"
#include "core/export/avi_export.h"
#include "core/player/playback_engine.h"
#include "core/player/presentation.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"
#include "core/sample/sample_generator.h"
#include "fake_host.h"

namespace wq {
namespace {

// The process id keeps test binaries running in parallel off each other's files.
std::string Temp(const std::string& name) {
  return std::string(::testing::TempDir()) + "/avi_export_" + std::to_string(::getpid()) + "_" +
         name;
}

// Copies the first three bytes of each pixel row by row, leaving out the fourth byte and any row
// padding. The AVI frames are then compared in that form.
std::string Bgr(ConstPictureView p) {
  std::string out;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      out.append(reinterpret_cast<const char*>(p.Row(y)) + 4 * x, 3);
  return out;
}

// A generated recording written to a file: colour records of 3 Units,
// cameras interleaved 1, 2, 3, 4, ...
std::vector<std::uint8_t> SampleBytes(int cameras, int seconds, bool gaps) {
  // At 5 records a second, 4 cameras and 2 seconds give the 40 records the fixture counts on.
  SampleOptions o;
  o.cameras = cameras;
  o.seconds = seconds;
  o.fps = 5;
  o.gaps = gaps;
  MemorySampleSink sink;
  GenerateSample(o, sink);
  return sink.Bytes();
}

// Replaces any existing file with exactly these bytes.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The main window and the picture-in-picture window of a program without
// windows: each presentation is kept, as blue, green, red rows.
class Windows : public test::StubHost, public AviExportHost {
 public:
  // The source is opened first, because the engine is built on it. The engine is owned by
  // m_engine, and tests reach it through the public engine pointer.
  explicit Windows(const std::string& recording) {
    source.Open(recording, false);
    m_engine = std::make_unique<PlaybackEngine>(source, *this);
    engine = m_engine.get();
  }

  // Draws the engine's current picture at the last area set, and keeps its BGR bytes and channel.
  // It also counts presentations made while the exporting mark is set, then hands over to StubHost
  // for its own handling.
  void PresentMain() override {
    main.DrawFrame(engine->Picture(), engine->PictureHeader(), main_settings, width, height,
                   nullptr);
    main_pictures.push_back(Bgr(main.Picture()));
    main_channels.push_back(engine->PictureHeader().ChannelIndex());
    if (engine->Exporting()) ++presented_while_marked;
    StubHost::PresentMain();
  }
  // The picture-in-picture window draws with the engine's PiP layout, without titles and with
  // ll_view off.
  void PresentPip() override {
    PresentationSettings s;
    s.layout = engine->PipLayout();
    s.titles = false;
    s.ll_view = false;
    pip.DrawFrame(engine->Picture(), engine->PictureHeader(), s, pip_width, pip_height, nullptr);
    pip_pictures.push_back(Bgr(pip.Picture()));
    StubHost::PresentPip();
  }

  // The export sets the area, so the next PresentMain draws at the frame size.
  void SetPictureArea(int w, int h) override {
    width = w;
    height = h;
  }
  void SetPipPictureArea(int w, int h) override {
    pip_width = w;
    pip_height = h;
  }
  // The export reads its frames here: the picture last drawn by each window.
  ConstPictureView MainPicture() const override { return main.Picture(); }
  ConstPictureView PipPicture() const override { return pip.Picture(); }
  void Warn(std::string_view text) override { warnings.emplace_back(text); }
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  // Counts the calls and keeps the handler offered. Returning choose lets a test pick a codec, or
  // cancel with nullopt.
  std::optional<std::int32_t> ChooseCompressor(std::int32_t handler) override {
    ++compressor_asked;
    offered = handler;
    return choose;
  }

  // Clears what was presented while opening, so the counts cover only the export.
  void Open(CameraLayout layout) {
    main_settings.layout = layout;
    engine->SetMainLayout(layout);
    engine->OnSourceOpened();
    main_pictures.clear();
    main_channels.clear();
  }

  RecordingSource source;
  PresentationSettings main_settings;
  Presentation main, pip;
  int width = 640, height = 480, pip_width = 0, pip_height = 0;
  std::vector<std::string> main_pictures, pip_pictures;
  std::vector<int> main_channels;
  std::vector<std::string> warnings, errors;
  std::optional<std::int32_t> choose;
  std::int32_t offered = -1;
  int compressor_asked = 0;
  int presented_while_marked = 0;

 private:
  std::unique_ptr<PlaybackEngine> m_engine;
};

// The codec dialog is off by default; only CodecDialog turns it on.
AviExportSettings Settings(const std::string& file, int width, int height, AviPixelFormat format,
                           int rate = 5) {
  AviExportSettings s;
  s.property.file_name = file;
  s.property.width = width;
  s.property.height = height;
  s.property.rate = rate;
  s.property.pixel_format = format;
  s.show_compressor_dialog = false;
  return s;
}

class AviExport : public ::testing::Test {
 protected:
  void SetUp() override {
    recording = Temp("rec.wq");
    WriteFile(recording, SampleBytes(4, 2, true));  // 40 records with invalid Units between some
  }
  // Both files are removed after each test, whether or not it passed.
  void TearDown() override {
    std::remove(recording.c_str());
    std::remove(out.c_str());
  }
  std::string recording;
  std::string out = Temp("out.avi");
};

TEST_F(AviExport, BlockFramesArePresentedPicturesOfTheShownCameras) {
  AVI_SKIP_WITHOUT_FFMPEG();
  const struct {
    AviPixelFormat format;
    CameraLayout layout;
    const char* pix_fmt;
    std::size_t frames;
  } table[] = {
      {AviPixelFormat::Bits24, CameraLayout::Channel2, "bgr24", 10},
      // ffmpeg reads the fourth byte as alpha: opaque.
      {AviPixelFormat::Bits32, CameraLayout::All, "bgra", 40},
      {AviPixelFormat::Bits16, CameraLayout::Quad, "rgb555le", 40},
  };
  for (const auto& row : table) {
    Windows w(recording);
    w.Open(row.layout);
    // The picture-in-picture window exists but is not drawn during the export.
    w.engine->SetPipExists(true);
    // Taken after SetPipExists, so any PiP drawing during the export would show as a larger count.
    const int pip_before = static_cast<int>(w.pip_pictures.size());
    const AviExportResult r = ExportBlockAvi(*w.engine, w, w, Settings(out, 340, 256, row.format));
    EXPECT_TRUE(r.ready);
    EXPECT_EQ(r.error, 0u);
    EXPECT_TRUE(w.errors.empty());
    EXPECT_TRUE(w.warnings.empty()) << "340 x 256 is a standard size";
    ASSERT_EQ(w.main_pictures.size(), row.frames);
    EXPECT_EQ(r.frames, static_cast<int>(row.frames));
    EXPECT_EQ(static_cast<int>(w.pip_pictures.size()), pip_before);
    // Every main presentation during a block export happens with the mark set: one per frame.
    EXPECT_EQ(w.presented_while_marked, static_cast<int>(row.frames));
    EXPECT_FALSE(w.engine->Exporting());
    if (row.layout == CameraLayout::Channel2) {
      // With the Channel2 layout every presented picture must carry channel index 1.
      for (int c : w.main_channels) EXPECT_EQ(c, 1);
    }

    auto probe = avitest::Probe(out);
    EXPECT_EQ(probe["nb_read_frames"], std::to_string(row.frames)) << probe["error"];
    EXPECT_EQ(probe["width"], "340");
    EXPECT_EQ(probe["height"], "256");
    EXPECT_EQ(probe["r_frame_rate"], "5/1");
    int status = -1;
    const std::string decoded = avitest::DecodeAll(out, row.pix_fmt, &status);
    EXPECT_EQ(status, 0);
    std::string expected;
    for (const std::string& bgr : w.main_pictures) {
      // Builds what ffmpeg should decode. For Bits16, 5 bits per colour packed little-endian: red
      // 200, green 100, blue 50 gives 25<<10 | 12<<5 | 6 = 25990, written as 134 then 101.
      for (std::size_t i = 0; i < bgr.size(); i += 3) {
        const auto b = static_cast<std::uint8_t>(bgr[i]), g = static_cast<std::uint8_t>(bgr[i + 1]),
                   red = static_cast<std::uint8_t>(bgr[i + 2]);
        if (row.format == AviPixelFormat::Bits16) {
          const int v = (red >> 3) << 10 | (g >> 3) << 5 | b >> 3;
          expected += static_cast<char>(v & 0xFF);
          expected += static_cast<char>(v >> 8);
        } else {
          expected.append(bgr, i, 3);
          // ffmpeg reads the fourth byte as opaque alpha, 0xFF.
          if (row.format == AviPixelFormat::Bits32) expected += '\xFF';
        }
      }
    }
    ASSERT_EQ(decoded.size(), expected.size());
    // EXPECT_TRUE keeps a failure message short instead of printing both frame strings.
    EXPECT_TRUE(decoded == expected)
        << "an AVI frame differs from the presented picture, " << row.pix_fmt;
  }
}

TEST_F(AviExport, ComposeModeSideBySideEverySecondPicture) {
  AVI_SKIP_WITHOUT_FFMPEG();
  // Without gaps the records are evenly interleaved, so the frame arithmetic in the table holds.
  WriteFile(recording, SampleBytes(4, 2, false));
  // Records come 1, 2, 3, 4, 1, ...: a frame is written after the pictures
  // of cameras 1 and 3. The left half is the main window's last picture, the
  // right half the picture-in-picture window's (black before its first); a
  // camera both windows draw reaches both halves.
  const struct {
    CameraLayout main, pip;
    std::size_t main_pictures;
    int (*left)(int frame);
    int (*right)(int frame);  // -1: black
  } table[] = {
      {CameraLayout::Channel1, CameraLayout::Channel2, 10, [](int f) { return f / 2; },
       [](int f) { return f % 2 == 1 ? f / 2 : f / 2 - 1; }},
      {CameraLayout::All, CameraLayout::Channel1, 40, [](int f) { return 2 * f; },
       [](int f) { return f / 2; }},
  };
  for (const auto& row : table) {
    Windows w(recording);
    w.engine->SetPipExists(true);
    w.engine->SetPipLayout(row.pip);
    w.Open(row.main);
    w.pip_pictures.clear();

    AviDialogValues values;
    values.file_name = out;
    values.width = 340;
    values.height = 256;
    values.rate = 25;
    values.compression = false;
    // multipl asks for compose mode; BuildAviProperty decides compose, frame size, rate and scale
    // from these values and the main layout.
    values.multipl = true;
    const AviBuild build = BuildAviProperty(values, row.main);
    ASSERT_TRUE(build.compose);
    AviExportSettings s = Settings(out, build.property.width, build.property.height,
                                   AviPixelFormat::Bits24, build.property.rate);
    // The scale is copied from the build, so the file's frame rate is halved.
    s.property.scale = build.property.scale;
    s.compose = true;
    const AviExportResult r = ExportBlockAvi(*w.engine, w, w, s);

    // 680 x 256 is not a standard size: warned, then written.
    ASSERT_EQ(w.warnings.size(), 1u);
    EXPECT_EQ(w.warnings[0], kNonStandardSizeWarning);
    // Each window is given one half of the frame, 340 x 256, so the frame is 680 wide.
    EXPECT_EQ(w.width, 340);
    EXPECT_EQ(w.pip_width, 340);
    EXPECT_EQ(w.pip_height, 256);
    EXPECT_EQ(w.presented_while_marked, 0) << "compose mode does not set the exporting mark";
    // 40 pictures read, one frame written for every two.
    EXPECT_EQ(r.pictures, 40);
    EXPECT_EQ(r.frames, 20);
    ASSERT_EQ(w.main_pictures.size(), row.main_pictures);
    ASSERT_EQ(w.pip_pictures.size(), 10u);

    auto probe = avitest::Probe(out);
    EXPECT_EQ(probe["nb_read_frames"], "20") << probe["error"];
    EXPECT_EQ(probe["width"], "680");
    // 25 pictures a second, one frame for two: 12.5 frames a second.
    EXPECT_EQ(probe["r_frame_rate"], "25/2");
    int status = -1;
    const std::string decoded = avitest::DecodeAll(out, "bgr24", &status);
    // 20 frames of 680 x 256 pixels at 3 bytes each.
    ASSERT_EQ(decoded.size(), 20u * 680 * 256 * 3);
    const std::string black(340 * 256 * 3, '\0');
    for (int f = 0; f < 20; ++f) {
      const std::string& left = w.main_pictures[row.left(f)];
      const std::string& right = row.right(f) < 0 ? black : w.pip_pictures[row.right(f)];
      bool same = true;
      for (int y = 0; y < 256 && same; ++y) {
        // Start of row y of frame f. Its first 340 * 3 bytes are the main picture's row and the
        // next 340 * 3 the PiP's.
        const std::size_t at = (static_cast<std::size_t>(f) * 256 + y) * 680 * 3;
        same = decoded.compare(at, 340 * 3, left, static_cast<std::size_t>(y) * 340 * 3, 340 * 3) ==
                   0 &&
               decoded.compare(at + 340 * 3, 340 * 3, right, static_cast<std::size_t>(y) * 340 * 3,
                               340 * 3) == 0;
      }
      EXPECT_TRUE(same) << "frame " << f;
    }
  }
}

TEST_F(AviExport, BlockMarksChooseTheRecords) {
  WriteFile(recording, SampleBytes(4, 2, false));  // record k at Unit 3k
  const struct {
    std::int32_t start, end;
    int frames;
  } table[] = {
      {0, 0, 40},    // the whole recording
      {60, 0, 20},   // from record 20 to the end
      {0, 15, 5},    // records 0..4
      {30, 45, 5},   // records 10..14
      {90, 15, 15},  // records 30..39, then 0..4
  };
  for (const auto& row : table) {
    Windows w(recording);
    w.Open(CameraLayout::All);
    // Small frames keep the test fast; this test checks only which records are taken.
    AviExportSettings s = Settings(out, 64, 48, AviPixelFormat::Bits24);
    s.block_start = row.start;
    s.block_end = row.end;
    const AviExportResult r = ExportBlockAvi(*w.engine, w, w, s);
    EXPECT_EQ(r.frames, row.frames) << row.start << ".." << row.end;
    // The AVI is walked directly, so this test runs without ffmpeg.
    const avitest::FileBytes f(out);
    const avitest::AviLayout a = avitest::WalkAvi(f);
    ASSERT_EQ(a.riffs.size(), 1u);
    EXPECT_EQ(a.riffs[0].frames.size(), static_cast<std::size_t>(row.frames));
  }
}

TEST_F(AviExport, StopEndsWithACompleteFile) {
  AVI_SKIP_WITHOUT_FFMPEG();
  Windows w(recording);
  w.Open(CameraLayout::All);
  // The host asks to stop partway through. The export must still close a file whose frame count
  // ffmpeg agrees with.
  w.stop_after = 40;
  const AviExportResult r =
      ExportBlockAvi(*w.engine, w, w, Settings(out, 64, 48, AviPixelFormat::Bits24));
  EXPECT_TRUE(r.stopped);
  EXPECT_GT(r.frames, 5);
  EXPECT_LT(r.frames, 40);
  EXPECT_FALSE(w.engine->Exporting());
  auto probe = avitest::Probe(out);
  EXPECT_EQ(probe["nb_read_frames"], std::to_string(r.frames)) << probe["error"];
}

TEST_F(AviExport, CodecDialog) {
  AVI_SKIP_WITHOUT_FFMPEG();
  // FourCc packs four characters into a codec code.
  const std::int32_t mjpg = FourCc('M', 'J', 'P', 'G'), ffv1 = FourCc('F', 'F', 'V', '1');
  const struct {
    const char* name;
    bool show;
    std::optional<std::int32_t> choose;
    bool ready;
    std::int32_t handler;  // to store into `Handler`
    int asked;
  } table[] = {
      {"cancelled: a file without frames", true, std::nullopt, false, mjpg, 1},
      {"another codec chosen", true, ffv1, true, ffv1, 1},
      {"batch mode: the stored codec, no dialog", false, ffv1, true, mjpg, 0},
  };
  for (const auto& row : table) {
    Windows w(recording);
    w.Open(CameraLayout::Channel1);
    w.choose = row.choose;
    AviExportSettings s = Settings(out, 64, 48, AviPixelFormat::Bits24);
    // Compression on makes the export use a codec, chosen through the dialog or taken from
    // handler.
    s.property.compression = true;
    s.handler = mjpg;
    s.show_compressor_dialog = row.show;
    const AviExportResult r = ExportBlockAvi(*w.engine, w, w, s);
    EXPECT_EQ(w.compressor_asked, row.asked) << row.name;
    if (row.asked > 0) {
      // The dialog is offered the stored codec.
      EXPECT_EQ(w.offered, mjpg) << row.name;
    }
    EXPECT_EQ(r.ready, row.ready) << row.name;
    EXPECT_EQ(r.handler, row.handler) << row.name;
    EXPECT_TRUE(w.errors.empty()) << row.name;
    EXPECT_FALSE(w.engine->Exporting());
    auto probe = avitest::Probe(out);
    EXPECT_EQ(probe["width"], "64") << row.name << probe["error"];
    if (row.ready) {
      EXPECT_EQ(probe["nb_read_frames"], "10") << row.name << probe["error"];
      EXPECT_EQ(probe["codec_tag_string"], row.show ? "FFV1" : "MJPG") << row.name;
    } else {
      // A complete file that holds no frames.
      const avitest::FileBytes f(out);
      const avitest::AviLayout a = avitest::WalkAvi(f);
      EXPECT_TRUE(a.problems.empty()) << row.name;
      ASSERT_EQ(a.riffs.size(), 1u);
      EXPECT_TRUE(a.riffs[0].frames.empty());
      // The file holds no frames, and the dmlh frame count must read 0 as well.
      EXPECT_EQ(f.U32(a.dmlh_at), 0u);
    }
  }
}

TEST_F(AviExport, UnknownCodecIsReported) {
  Windows w(recording);
  w.Open(CameraLayout::All);
  AviExportSettings s = Settings(out, 64, 48, AviPixelFormat::Bits24);
  s.property.compression = true;
  // A codec the export cannot use: reported as an error, no frames written.
  s.handler = FourCc('c', 'v', 'i', 'd');
  const AviExportResult r = ExportBlockAvi(*w.engine, w, w, s);
  EXPECT_FALSE(r.ready);
  EXPECT_EQ(r.error, avierr::kNoCompressor);
  EXPECT_EQ(r.failure.cause, AviCause::UnknownCodec);
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.errors[0], "Файл без компрессии.");
  EXPECT_EQ(r.frames, 0);
}

// Bytes, inode and modification time together show any rewrite, replacement or touch of the file.
struct FileState {
  std::string bytes;
  ino_t inode = 0;
  std::int64_t mtime_ns = 0;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path) {
  FileState s;
  // Reads the file through the shell, so the bytes are read without touching the file through the
  // code under test.
  s.bytes = avitest::Run("cat '" + path + "'");
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    s.inode = st.st_ino;
    // Nanoseconds, so a rewrite within the same second still shows.
    s.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return s;
}

// In the first three rows the name BatchAviName gives is the recording itself: an upper-case name
// with /a or /A, or a path spelt with ./. The export must refuse it and leave the recording's
// bytes, inode and time unchanged. In the last row a lower-case recording gets rec.avi.
TEST_F(AviExport, BatchNameOfACapitalisedRecordingIsTheRecordingAndIsRefused) {
  const std::string dir = Temp("batch");
  std::filesystem::create_directories(dir);
  const std::vector<std::uint8_t> bytes = SampleBytes(2, 1, false);
  const struct {
    std::string recording;
    std::string argument;
    bool refused;
  } table[] = {
      {dir + "/REC.WQ", "/a", true},
      {dir + "/REC.WQ", "/A", true},
      // Spelt otherwise, still the recording itself.
      {dir + "/rec.wq", dir + "/./rec.wq", true},
      {dir + "/rec.wq", "/a", false},
  };
  for (const auto& row : table) {
    WriteFile(row.recording, bytes);
    const FileState before = StateOf(row.recording);
    const std::string name = BatchAviName(row.recording, row.argument);
    {
      Windows w(row.recording);
      w.Open(CameraLayout::All);
      const AviExportResult r =
          ExportBlockAvi(*w.engine, w, w, Settings(name, 64, 48, AviPixelFormat::Bits24));
      EXPECT_FALSE(w.engine->Exporting());
      if (row.refused) {
        EXPECT_FALSE(r.ready) << name;
        EXPECT_EQ(r.error, avierr::kFileOpen);
        EXPECT_EQ(r.failure.cause, AviCause::TargetIsRecording);
        ASSERT_EQ(w.errors.size(), 1u);
        EXPECT_EQ(w.errors[0], "Невозможно открыть файл.");
        EXPECT_EQ(r.frames, 0);
      } else {
        EXPECT_TRUE(r.ready);
        EXPECT_EQ(name, dir + "/rec.avi");
        EXPECT_EQ(r.frames, 10);
      }
    }
    EXPECT_TRUE(StateOf(row.recording) == before) << "the recording was touched: " << row.recording;
    std::filesystem::remove(row.recording);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(AviExport, ReadOnlyTargetIsRefusedUntouched) {
  // The existing read-only file must be refused, and its content "kept" must survive.
  std::ofstream(out, std::ios::binary) << "kept";
  ::chmod(out.c_str(), 0444);
  Windows w(recording);
  w.Open(CameraLayout::All);
  const AviExportResult r =
      ExportBlockAvi(*w.engine, w, w, Settings(out, 64, 48, AviPixelFormat::Bits24));
  EXPECT_FALSE(r.ready);
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.errors[0], "Невозможно открыть файл!!!");
  EXPECT_EQ(r.failure.cause, AviCause::TargetRefused);
  EXPECT_EQ(avitest::Run("cat '" + out + "'"), "kept");
}

TEST_F(AviExport, ClipsTakeEveryValidRecordReadWhateverItsCamera) {
  AVI_SKIP_WITHOUT_FFMPEG();
  // Two cameras: records R0 (camera 1), an erased Unit, R1 (camera 2), R2,
  // R3, ... at Units 0, 3, 4, 7, 10, 13, ...
  const std::vector<std::uint8_t> sample = SampleBytes(2, 2, false);
  // One record is 3 Units. A Unit of 0xFF bytes is inserted after R0, moving every later record
  // one Unit on.
  const std::size_t record = 3 * kPackedUnitSize;
  std::vector<std::uint8_t> bytes(sample.begin(), sample.begin() + record);
  bytes.insert(bytes.end(), kPackedUnitSize, 0xFF);
  bytes.insert(bytes.end(), sample.begin() + record, sample.end());
  WriteFile(recording, bytes);

  Windows v(recording);
  v.Open(CameraLayout::Channel1);
  // Clip A from R0, 3 steps: R0, the erased Unit, R1 (camera 2, not shown).
  // Clip B from R4 (Unit 13), 3 steps: R4, R5 (camera 2), R6.
  const std::int64_t positions[] = {0, 13LL * kPackedUnitSize};
  const AviExportResult clips = ExportClipsAvi(
      *v.engine, v, v, Settings(out, 340, 256, AviPixelFormat::Bits24), positions, 3);
  EXPECT_TRUE(clips.ready);
  // Clip A gives R0 and R1, the erased Unit giving no frame; clip B gives R4, R5 and R6: 5 frames.
  EXPECT_EQ(clips.frames, 5);
  // Only camera 1 is shown, so R1 and R5 draw nothing new.
  ASSERT_EQ(v.main_pictures.size(), 3u);  // R0, R4, R6
  EXPECT_NE(v.main_pictures[0], v.main_pictures[1]);
  int status = -1;
  const std::string decoded = avitest::DecodeAll(out, "bgr24", &status);
  const std::size_t frame = 340 * 256 * 3;
  ASSERT_EQ(decoded.size(), 5 * frame);
  // A record of camera 2 repeats the picture last drawn.
  const int drawn[] = {0, 0, 1, 1, 2};
  for (int f = 0; f < 5; ++f)
    EXPECT_TRUE(decoded.compare(f * frame, frame, v.main_pictures[drawn[f]]) == 0) << "frame " << f;
}

}  // namespace
}  // namespace wq
