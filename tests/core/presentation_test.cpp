/*
 * Tests how Presentation turns one decoded picture and its FrameHeader into a presented picture of
 * a requested size. The tests cover the single-camera and quad layouts, the flip, flop and other
 * adjustments, the titles drawn through a TextRenderer, the status box lines and the compass
 * needle. Helpers build grey or patterned source pictures and headers for a given channel and
 * cause. RecordingText captures each DrawText call and marks the pixel where it was placed. Bytes
 * and IsBlack read results back from a ConstPictureView, so the tests never depend on row padding.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/player/adjustments.h"
#include "core/player/compass.h"
#include "core/player/presentation.h"
#include "core/player/scale_bilinear.h"
#include "core/recording/decoder.h"

namespace wq {
namespace {

// Records what would be written where, and marks the spot in the picture so
// that tests can also see that text landed on the right surface.
class RecordingText : public TextRenderer {
 public:
  // One DrawText request: the position asked for and the text as a string the test owns.
  struct Call {
    int x, y;
    std::string text;
  };
  void DrawText(std::uint8_t* pixels, int width, int height, int stride, int x, int y,
                std::string_view utf8) override {
    // Every call is kept, including calls whose position falls outside the picture.
    calls.push_back({x, y, std::string(utf8)});
    // Only an in-bounds start point is marked, and only its three colour bytes are set to 0xEE.
    // This lets a test tell which surface received the text.
    if (x >= 0 && y >= 0 && x < width && y < height)
      std::memset(pixels + y * stride + x * 4, 0xEE, 3);
  }
  // Returns the first recorded call whose text begins with prefix, or nullptr if there is none.
  const Call* Find(std::string_view prefix) const {
    for (const Call& c : calls) {
      // rfind with a start position of 0 can only match at index 0, so this is a starts-with test.
      if (c.text.rfind(prefix, 0) == 0) return &c;
    }
    return nullptr;
  }
  std::vector<Call> calls;
};

// A decoded picture (340 x 256) of one grey level, or of a pattern.
std::vector<std::uint8_t> Picture(std::uint8_t level) {
  std::vector<std::uint8_t> p(kPictureBytes, level);
  // Every fourth byte (the alpha byte) is set to zero, so only the colour bytes carry the grey
  // level.
  for (std::size_t i = 3; i < p.size(); i += 4) p[i] = 0;
  return p;
}

std::vector<std::uint8_t> Pattern() {
  // Each pixel gets different colour values, so a mirror or a shifted copy is detected byte by
  // byte. The sums wrap modulo 256 through the uint8_t cast.
  std::vector<std::uint8_t> p(kPictureBytes, 0);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      std::uint8_t* q = p.data() + y * kPictureStride + x * 4;
      q[0] = static_cast<std::uint8_t>(x * 3 + y);
      q[1] = static_cast<std::uint8_t>(x ^ y);
      q[2] = static_cast<std::uint8_t>(200 - x / 2);
    }
  }
  return p;
}

FrameHeader Header(int channel, int cause = 2) {
  FrameHeader h;
  h.SetFlags(static_cast<std::uint8_t>(channel));
  h.SetCause(static_cast<std::uint8_t>(cause));
  // Each channel and cause pair gets its own title key. For example, channel 1 with cause 2 gives
  // 0x100 * 2 + 1 + 1 = 0x203.
  h.SetTitleKey(static_cast<std::uint16_t>(0x100 * cause + channel + 1));
  h.SetDateTime(DateTime{2012, 3, 7, 14, 5, 9});
  h.SetFps(25);
  return h;
}

PresentationSettings Quad() {
  PresentationSettings s;
  s.layout = CameraLayout::Quad;
  s.titles = false;
  return s;
}

std::vector<std::uint8_t> Bytes(const ConstPictureView& v) {
  std::vector<std::uint8_t> out;
  // Only width * 4 bytes of each row are copied, so views with different strides can be compared
  // directly.
  for (int y = 0; y < v.height; ++y) out.insert(out.end(), v.Row(y), v.Row(y) + v.width * 4);
  return out;
}

// Whether every colour byte of a rectangle of the picture is zero.
bool IsBlack(const ConstPictureView& v, int left, int top, int w, int h) {
  for (int y = top; y < top + h; ++y) {
    for (int x = left; x < left + w; ++x) {
      const std::uint8_t* p = v.Row(y) + x * 4;
      if (p[0] || p[1] || p[2]) return false;
    }
  }
  return true;
}

TEST(PresentationTest, QuadBlanksAQuadrantAfterFiftyPresentationsWithoutItsCamera) {
  Presentation presentation;
  const auto picture = Picture(200);
  // At 100 x 80, each quadrant is 50 x 40. Channels 0 and 1 fill the top two quadrants, and the
  // bottom two have never been drawn.
  presentation.DrawFrame(picture.data(), Header(0), Quad(), 100, 80, nullptr);
  presentation.DrawFrame(picture.data(), Header(1), Quad(), 100, 80, nullptr);
  ConstPictureView v = presentation.Picture();
  ASSERT_EQ(v.width, 100);
  ASSERT_EQ(v.height, 80);
  EXPECT_FALSE(IsBlack(v, 0, 0, 50, 40));
  EXPECT_FALSE(IsBlack(v, 50, 0, 50, 40));
  EXPECT_TRUE(IsBlack(v, 0, 40, 50, 40)) << "cameras 3 and 4 never came";
  EXPECT_TRUE(IsBlack(v, 50, 40, 50, 40));

  for (int i = 0; i < 49; ++i)
    presentation.DrawFrame(picture.data(), Header(0), Quad(), 100, 80, nullptr);
  // After camera 2's frame its age was 0. Each of the 49 frames from camera 1 raised it by one.
  EXPECT_EQ(presentation.QuadrantAges()[1], 49);
  EXPECT_FALSE(IsBlack(presentation.Picture(), 50, 0, 50, 40))
      << "49 presentations without camera 2";
  // On the 50th presentation the quadrant is blanked, and its age starts again from 0.
  presentation.DrawFrame(picture.data(), Header(0), Quad(), 100, 80,
                         nullptr);  // the 50th: a repaint counts too
  EXPECT_TRUE(IsBlack(presentation.Picture(), 50, 0, 50, 40));
  EXPECT_EQ(presentation.QuadrantAges()[1], 0);
  EXPECT_FALSE(IsBlack(presentation.Picture(), 0, 0, 50, 40));
}

TEST(PresentationTest, QuadPutsEachCameraInItsQuadrantAndANewSizeClearsTheMosaic) {
  Presentation presentation;
  const auto picture = Picture(90);
  // An odd size of 101 x 61 gives 50 x 30 quadrants. Channel 3 is the bottom-right one, covering x
  // 50..99 and y 30..59.
  presentation.DrawFrame(picture.data(), Header(3), Quad(), 101, 61, nullptr);
  const ConstPictureView v = presentation.Picture();
  EXPECT_TRUE(IsBlack(v, 0, 0, 101, 30));
  EXPECT_EQ(v.Row(30)[50 * 4], 90) << "camera 4 at (w, h) = (50, 30)";
  EXPECT_EQ(v.Row(59)[99 * 4], 90);
  // This rectangle covers rows 30..60, so it also checks the odd bottom row, row 60.
  EXPECT_TRUE(IsBlack(v, 100, 30, 1, 31)) << "the odd column is outside every quadrant";

  // Changing the size from 101 x 61 to 120 x 60 must drop the old mosaic. Camera 4's new quadrant
  // at (60, 30) is black rather than holding the earlier frame.
  presentation.DrawFrame(picture.data(), Header(0), Quad(), 120, 60, nullptr);
  EXPECT_TRUE(IsBlack(presentation.Picture(), 60, 30, 60, 30)) << "resized mosaic starts black";
}

TEST(PresentationTest, RepaintingWithFlipGivesTheSamePictureEachTime) {
  const auto picture = Pattern();
  // The flip and flop must be applied to each fresh presentation and never build up, so an even
  // number of repaints cannot undo them.
  for (CameraLayout layout : {CameraLayout::All, CameraLayout::Channel1, CameraLayout::Quad}) {
    Presentation presentation;
    PresentationSettings s;
    s.layout = layout;
    s.flip = true;
    s.flop = true;
    s.titles = false;
    presentation.DrawFrame(picture.data(), Header(0), s, 200, 150, nullptr);
    const auto first = Bytes(presentation.Picture());
    for (int i = 0; i < 3; ++i) {
      presentation.DrawFrame(picture.data(), Header(0), s, 200, 150, nullptr);
      ASSERT_EQ(Bytes(presentation.Picture()), first) << "layout " << static_cast<int>(layout);
    }
  }
}

TEST(PresentationTest, SingleLayoutFlipsTheScaledPicture) {
  const auto picture = Pattern();
  Presentation plain, flipped;
  PresentationSettings s;
  s.titles = false;
  plain.DrawFrame(picture.data(), Header(0), s, 123, 77, nullptr);
  s.flip = true;
  flipped.DrawFrame(picture.data(), Header(0), s, 123, 77, nullptr);
  const ConstPictureView a = plain.Picture(), b = flipped.Picture();
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // Column x of the plain picture must match column width - 1 - x of the flipped one. Only the
      // colour bytes are compared.
      ASSERT_EQ(std::memcmp(a.Row(y) + x * 4, b.Row(y) + (a.width - 1 - x) * 4, 3), 0)
          << x << "," << y;
    }
  }
}

TEST(PresentationTest, AdjustmentsRunInTheirOrderAfterScalingOrBeforeItInQuad) {
  // A picture that does not span 0..255, so that the levels act.
  auto picture = Pattern();
  for (std::size_t i = 0; i < picture.size(); ++i) {
    // Maps each colour byte v to 30 + v / 2, keeping the values within 30..157. The alpha byte is
    // left as it is.
    if (i % 4 != 3) picture[i] = static_cast<std::uint8_t>(30 + picture[i] / 2);
  }
  // Only 255 of the decoded rows are presented, which is why the source view is 255 rows high.
  const ConstPictureView source{picture.data(), kPictureWidth, 255, kPictureStride};
  PresentationSettings s;
  s.titles = false;
  s.flip = s.flop = s.levels = s.gamma_on = true;
  s.gamma = 31;
  s.sharpen = 3;
  // The order the presentation is expected to follow: flip, flop, auto levels, gamma, then
  // sharpen.
  const auto adjust = [&](PictureView v) {
    Flip(v, SimdLevel::Scalar);
    Flop(v);
    AutoLevels(v, SimdLevel::Scalar);
    ApplyGamma(v, GammaTable(s.gamma));
    Sharpen(v, s.sharpen, SimdLevel::Scalar);
  };

  Surface expected(210, 130);
  // Single layout: scale first, then adjust the scaled picture.
  ScaleBilinearReference(source, expected.View());
  adjust(expected.View());
  Presentation single;
  single.DrawFrame(picture.data(), Header(0), s, 210, 130, nullptr);
  EXPECT_EQ(Bytes(single.Picture()), Bytes(expected.View()));

  // Quad: the adjustments work on a copy of the source, which is then scaled.
  Surface work(kPictureWidth, 255);
  std::memcpy(work.pixels(), picture.data(), work.size_bytes());
  adjust(work.View());
  // Each quadrant is half of 210 x 130. Channel 1 is placed top right, at (105, 0).
  Surface quadrant(105, 65);
  ScaleBilinearReference(work.View(), quadrant.View());
  Presentation quad;
  s.layout = CameraLayout::Quad;
  quad.DrawFrame(picture.data(), Header(1), s, 210, 130, nullptr);
  Surface mosaic(210, 130);
  CopyPicture(quadrant.View(), mosaic.View(), 105, 0);
  EXPECT_EQ(Bytes(quad.Picture()), Bytes(mosaic.View()));
}

TEST(PresentationTest, AreaOf340x256Scales255SourceRowsTo256) {
  // Source row r has the value r; row 255 (never presented) is white.
  std::vector<std::uint8_t> picture(kPictureBytes, 0);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      // The value is clamped so that rows 0..254 hold their row number and row 255 holds 255.
      std::memset(picture.data() + y * kPictureStride + x * 4, y < 255 ? y : 255, 3);
    }
  }
  Presentation presentation;
  PresentationSettings s;
  s.titles = false;
  presentation.DrawFrame(picture.data(), Header(0), s, 340, 256, nullptr);
  const ConstPictureView v = presentation.Picture();
  ASSERT_EQ(v.height, 256);
  EXPECT_EQ(v.Row(0)[0], 0);
  // Row 255 sits at 255 * (254 * 65536 / 256) = 253 + 512/65536 source rows.
  EXPECT_EQ(v.Row(255)[0], 253);
  EXPECT_EQ(v.Row(255)[339 * 4 + 2], 253);
  // Column 100 of every output row must stay below 255, which shows that source row 255 is never
  // sampled.
  for (int y = 0; y < 256; ++y) ASSERT_LT(v.Row(y)[100 * 4], 255) << "row " << y;
}

TEST(PresentationTest, TitlesOfASingleCameraLayout) {
  FrameHeader h = Header(1, 2);
  h.SetSpeedPresent(true);
  h.SetSpeed(60);
  h.SetDistance(1234567);
  h.SetIndicators(1);
  h.SetGpsChars("5506.6441", "03736.5960");
  h.SetAzimuthHalf(45);
  Presentation presentation;
  RecordingText text;
  PresentationSettings s;
  // The temporary returned by Pattern() lives until the end of this full expression, which covers
  // the whole DrawFrame call.
  presentation.DrawFrame(Pattern().data(), h, s, 640, 480, &text);

  // The title is 35 characters long: channel, date and time, camera text, then speed. Cause 2
  // gives the letter M.
  const std::string title = "Ch 2  07.03.12 14:05:09 Ch2M 60Km/h";
  EXPECT_EQ(presentation.TitleLine(), title);
  const RecordingText::Call* call = text.Find("Ch 2");
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->text, title + " ");
  // The title is right-aligned using 7 * 35 for its 35 characters, and y is 480 - 15.
  EXPECT_EQ(call->x, 640 - 7 * 35 - 1);
  EXPECT_EQ(call->y, 465);

  call = text.Find("1234");
  ASSERT_NE(call, nullptr);
  // The distance 1234567 gives 1234.56 Km. Indicator bit 1 adds the left mark, and spaces stand in
  // for the missing right mark.
  EXPECT_EQ(call->text, "1234.56 Km <<     ");
  EXPECT_EQ(call->x, 0);
  EXPECT_EQ(call->y, 465);

  call = text.Find("Широта");
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->text, "Широта: 55°06,6441    Долгота: 037°36,5960");
  EXPECT_EQ(call->x, 2);
  EXPECT_EQ(call->y, 0);
  // The azimuth is stored in halves, so a stored value of 45 is shown as 90°.
  EXPECT_EQ(presentation.AzimuthText(), "Азимут: 90°");
  EXPECT_EQ(text.calls.size(), 3u) << "title, distance and position; the azimuth is not drawn";
  EXPECT_EQ(presentation.Picture().Row(0)[2 * 4], 0xEE) << "text went onto the presented picture";
}

TEST(PresentationTest, QuadTitleLineStartsWithTheTime) {
  FrameHeader h = Header(2, 3);
  Presentation presentation;
  RecordingText text;
  PresentationSettings s;
  s.layout = CameraLayout::Quad;
  s.ll_view = false;
  presentation.DrawFrame(Pattern().data(), h, s, 800, 600, &text);
  const std::string title = "07.03.12 14:05:09 Ch3A";
  ASSERT_EQ(text.calls.size(), 1u) << "the distance line is empty and LLView is off";
  EXPECT_EQ(text.calls[0].text, title + " ");
  EXPECT_EQ(text.calls[0].x, 800 - 7 * 22 - 8);
  EXPECT_EQ(text.calls[0].y, 585);
  // The titles are on the presented picture but not in the mosaic it keeps.
  EXPECT_EQ(presentation.Picture().Row(585)[text.calls[0].x * 4], 0xEE);
  EXPECT_NE(presentation.QuadMosaic().View().Row(585)[text.calls[0].x * 4], 0xEE);
}

TEST(PresentationTest, ADayItsMonthLacksIsShownRatherThanStoppingTheFrame) {
  FrameHeader h = Header(0, 1);
  // Bytes 10 and 11 of the header are the day and the month. The title shows them as the hex
  // digits of each byte, so 0x31 and 0x04 read as 31.04.
  h.bytes()[10] = 0x31;  // 31 April
  h.bytes()[11] = 0x04;
  Presentation presentation;
  PresentationSettings s;
  EXPECT_NO_THROW(presentation.DrawFrame(Pattern().data(), h, s, 320, 240, nullptr));
  EXPECT_EQ(presentation.TitleLine(), "Ch 1  31.04.12 14:05:09 Ch1O");
  // Cause 1 appears as the letter O in the title and as the word Operator in the status line.
  EXPECT_EQ(presentation.ShowFrameInfo(h, s).lines[0], "31.04.12  14:05:09  Operator");
}

TEST(PresentationTest, DistanceLine) {
  struct Case {
    std::uint32_t distance;
    int indicators;
    bool counter_view;
    std::string expected;
  } cases[] = {
      {109, 0, false, ""},
      {110, 0, false, ".11 Km"},
      {1000, 0, false, "1.00 Km"},
      {123450, 0, false, "123.45 Km"},
      {1000000000, 0, false, ".0 Km"},  // n = 100000000 brought down to 0
      {1000000050, 0, false, ".5 Km"},  // to 5
      {4294967295u, 0, false, "294967.29 Km"},
      {109, 2, false, "      >>"},  // five spaces for the missing left mark
      {110, 3, false, ".11 Km << >>"},
      {110, 1, true, ".11 Km"},  // no marks in the counter view
  };
  for (const Case& c : cases) {
    FrameHeader h;
    h.SetDistance(c.distance);
    h.SetIndicators(static_cast<std::uint8_t>(c.indicators));
    // The line starts as non-empty, which proves that BuildDistanceLine replaces the contents
    // rather than appending to them.
    std::string line = "old";
    BuildDistanceLine(line, h, c.counter_view);
    EXPECT_EQ(line, c.expected) << c.distance << " indicators " << c.indicators;
  }
}

TEST(PresentationTest, PositionTextCutsAtTheFirstZeroByte) {
  struct Case {
    std::string latitude, longitude, expected;
  } cases[] = {
      {std::string(9, '\0'), std::string(10, '\0'), "Широта:     Долгота: "},
      {std::string("55\0"
                   "6.6441",
                   9),
       "03736.5960", "Широта: 55°    Долгота: 037°36,5960"},
      {"5506.6441",
       std::string("0373\0"
                   ".5960",
                   10),
       "Широта: 55°06,6441    Долгота: 037°3"},
      // No fix: the raw bytes as the Cyrillic code page showed them.
      {std::string(9, '\xFF'), "         ", "Широта: яя°яя,яяяя    Долгота:    °  ,    "},
  };
  for (const Case& c : cases) {
    FrameHeader h;
    h.SetGpsChars(c.latitude, c.longitude);
    std::string text;
    BuildPositionText(text, h);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(PresentationTest, CauseSevenAndAboveGiveNoWordAndNoLetter) {
  Presentation presentation;
  RecordingText text;
  PresentationSettings s;
  s.ll_view = false;
  for (int cause : {7, 200}) {
    // Clearing the remembered key forces the camera text to be rebuilt for each cause.
    presentation.ResetTitleKey();
    presentation.DrawFrame(Pattern().data(), Header(0, cause), s, 320, 240, &text);
    EXPECT_EQ(presentation.CameraText(), " Ch1");
    EXPECT_EQ(presentation.ShowFrameInfo(Header(0, cause), s).lines[0], "07.03.12  14:05:09  ");
  }
  // Cause names are padded to eight characters, and cause 0 has dashes instead of a letter.
  EXPECT_EQ(CauseName(6), "Timer   ");
  EXPECT_EQ(CauseLetter(0), "--------");
}

TEST(PresentationTest, CameraTextIsRebuiltOnlyWhenTheTitleKeyChanges) {
  Presentation presentation;
  PresentationSettings s;
  FrameHeader a = Header(1, 2);  // key 0x203
  presentation.DrawFrame(Pattern().data(), a, s, 320, 240, nullptr);
  EXPECT_EQ(presentation.CameraText(), " Ch2M");
  FrameHeader b = Header(3, 3);
  b.SetTitleKey(a.TitleKey());
  presentation.DrawFrame(Pattern().data(), b, s, 320, 240, nullptr);
  EXPECT_EQ(presentation.CameraText(), " Ch2M") << "same key, text kept";
  // With a new key, the text is rebuilt from b: channel 3 gives Ch4, and cause 3 gives A.
  b.SetTitleKey(7);
  presentation.DrawFrame(Pattern().data(), b, s, 320, 240, nullptr);
  EXPECT_EQ(presentation.CameraText(), " Ch4A");
  presentation.ResetTitleKey();
  EXPECT_EQ(presentation.CameraText(), "");
  EXPECT_EQ(presentation.RememberedTitleKey(), 0);
}

TEST(PresentationTest, TitlesOffDrawNothingButThePicture) {
  const auto picture = Pattern();
  FrameHeader h = Header(0);
  h.SetGpsChars("5506.6441", "03736.5960");
  h.SetAzimuthHalf(10);
  h.SetDistance(5000);
  Presentation presentation;
  RecordingText text;
  PresentationSettings s;
  s.titles = false;
  presentation.DrawFrame(picture.data(), h, s, 300, 200, &text);
  EXPECT_TRUE(text.calls.empty());
  // No needle either: the picture is the scaled source alone.
  Surface expected(300, 200);
  // The expected picture is the 255 presented source rows scaled bilinearly, with no adjustment or
  // needle drawn on top.
  ScaleBilinearReference({picture.data(), kPictureWidth, 255, kPictureStride}, expected.View());
  EXPECT_EQ(Bytes(presentation.Picture()), Bytes(expected.View()));
  EXPECT_EQ(presentation.PositionText(), "") << "not rebuilt with titles off";
}

TEST(PresentationTest, CounterViewDrawsTheCounterLineEvenWithTitlesOff) {
  FrameHeader h = Header(0);
  h.SetCounters({1, 22, 333, 4444, 55555});
  h.SetAzimuthHalf(10);
  for (bool titles : {false, true}) {
    Presentation presentation;
    RecordingText text;
    PresentationSettings s;
    s.titles = titles;
    s.counter_view = true;
    presentation.DrawFrame(Pattern().data(), h, s, 300, 200, &text);
    const RecordingText::Call* call = text.Find("1  22");
    ASSERT_NE(call, nullptr);
    // The five counters are joined by two spaces and drawn at the same top-left spot that the
    // position text would use.
    EXPECT_EQ(call->text, "1  22  333  4444  55555");
    EXPECT_EQ(call->x, 2);
    EXPECT_EQ(call->y, 0);
    EXPECT_EQ(text.Find("Широта"), nullptr);
    // With titles on, only the title line is added. The distance is 0, so its line is empty and
    // not drawn.
    EXPECT_EQ(text.calls.size(), titles ? 2u : 1u);  // with titles: title line (distance empty)

    const FrameInfo& info = presentation.ShowFrameInfo(h, s);
    ASSERT_EQ(info.count, 3);
    // The second status line is the channel and the header's fps. Without titles no azimuth text
    // has been built, so the line ends in two spaces.
    EXPECT_EQ(info.lines[1], "Ch 1  25 FPS  ");
    EXPECT_EQ(info.lines[2], "1  22  333  4444  55555");
  }
}

TEST(PresentationTest, StatusLinesShowTheLastPositionBuiltByTheTitles) {
  FrameHeader h = Header(1, 5);
  h.SetGpsChars("5506.6441", "03736.5960");
  h.SetAzimuthHalf(45);
  Presentation presentation;
  PresentationSettings s;
  presentation.DrawFrame(Pattern().data(), h, s, 320, 240, nullptr);
  const FrameInfo& info = presentation.ShowFrameInfo(h, s);
  ASSERT_EQ(info.count, 3);
  EXPECT_EQ(info.lines[0], "07.03.12  14:05:09  Duplet  ");
  EXPECT_EQ(info.lines[1], "Ch 2  25 FPS  Азимут: 90°");
  EXPECT_EQ(info.lines[2], "Широта: 55°06,6441    Долгота: 037°36,5960");

  // With titles off the texts are not rebuilt: the box keeps the old ones.
  FrameHeader other = h;
  other.SetGpsChars("1111.1111", "02222.2222");
  s.titles = false;
  presentation.DrawFrame(Pattern().data(), other, s, 320, 240, nullptr);
  EXPECT_EQ(presentation.ShowFrameInfo(other, s).lines[2],
            "Широта: 55°06,6441    Долгота: 037°36,5960");

  s.ll_view = false;
  const FrameInfo& off = presentation.ShowFrameInfo(other, s);
  // With ll_view off, the position line is dropped and only two lines remain.
  EXPECT_EQ(off.count, 2);
  EXPECT_EQ(off.lines[1], "Ch 2  25 FPS  ");
}

TEST(PresentationTest, NeedleTurnsClockwiseAndBlackIsTransparent) {
  CompassNeedle needle;
  // Centre of gravity of the blue (north) pixels.
  const auto blue_centre = [&] {
    double sx = 0, sy = 0;
    int n = 0;
    const Surface& s = needle.Rotated();
    for (int y = 0; y < kNeedleSize; ++y) {
      for (int x = 0; x < kNeedleSize; ++x) {
        const std::uint8_t* p = s.pixels() + y * s.stride() + x * 4;
        // Byte 0 is treated as blue here, so a north pixel has its first byte at 255 and the other
        // two colour bytes at 0.
        if (p[0] == 255 && p[1] == 0 && p[2] == 0) sx += x, sy += y, ++n;
      }
    }
    // The offsets are taken from the needle centre, so the signs give the direction: negative y is
    // up and positive x is right.
    return std::pair<double, double>(sx / n - kNeedleCentre, sy / n - kNeedleCentre);
  };
  auto [x0, y0] = blue_centre();
  EXPECT_LT(y0, -3);  // north: up
  EXPECT_NEAR(x0, 0, 0.5);
  needle.Rotate(90);
  auto [x90, y90] = blue_centre();
  EXPECT_GT(x90, 3);  // east: right
  EXPECT_NEAR(y90, 0, 0.5);
  needle.Rotate(225);
  auto [x225, y225] = blue_centre();
  EXPECT_LT(x225, -3);  // south-west: down and left
  EXPECT_GT(y225, 3);

  Surface target(60, 80);
  std::memset(target.pixels(), 0x33, target.size_bytes());
  // Draws the needle with its top-left corner at (10, 25) on a grey 0x33 surface.
  needle.DrawRotated(target.View(), 10, 25);
  EXPECT_EQ(target.pixels()[(25 * 60 + 10) * 4], 0x33)
      << "black corner of the needle is transparent";
  const std::uint8_t* centre = target.pixels() + ((25 + 22) * 60 + 10 + 22) * 4;
  // The pixel 22 steps in on both axes must not remain plain 0x33 grey, which shows the needle's
  // body was drawn.
  EXPECT_NE(centre[0] == 0x33 && centre[1] == 0x33 && centre[2] == 0x33, true);
}

TEST(PresentationTest, BadInputIsRefusedOrGivesAnEmptyPicture) {
  Presentation presentation;
  PresentationSettings s;
  // A null source is rejected outright, before any size is considered.
  EXPECT_THROW(presentation.DrawFrame(nullptr, Header(0), s, 100, 100, nullptr),
               std::invalid_argument);
  RecordingText text;
  const auto picture = Pattern();
  for (CameraLayout layout : {CameraLayout::All, CameraLayout::Quad}) {
    s.layout = layout;
    // Zero, negative, 1 x 1 and very narrow sizes must not throw. A negative dimension becomes 0.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{-5, 10}, std::pair{1, 1}, std::pair{3, 500}}) {
      EXPECT_NO_THROW(presentation.DrawFrame(picture.data(), Header(2), s, w, h, &text));
      EXPECT_EQ(presentation.width(), std::max(w, 0));
      EXPECT_EQ(presentation.height(), std::max(h, 0));
    }
  }
}

}  // namespace
}  // namespace wq
