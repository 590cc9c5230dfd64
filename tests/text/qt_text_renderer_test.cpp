#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/qt_text_renderer.h"

namespace wq {
namespace {

constexpr std::uint8_t kGrey = 0x80;

// A grey picture with a padded stride; Box() finds what drawing changed.
struct Canvas {
  Canvas(int w, int h, int pad = 3)
      : width(w), height(h), stride((w + pad) * 4), bytes(stride * h, kGrey) {}
  const std::uint8_t* At(int x, int y) const { return bytes.data() + y * stride + x * 4; }
  bool Changed(int x, int y) const {
    return At(x, y)[0] != kGrey || At(x, y)[1] != kGrey || At(x, y)[2] != kGrey;
  }
  bool Black(int x, int y) const {
    return At(x, y)[0] < 64 && At(x, y)[1] < 64 && At(x, y)[2] < 64;
  }
  bool White(int x, int y) const {
    return At(x, y)[0] == 255 && At(x, y)[1] == 255 && At(x, y)[2] == 255;
  }
  void Draw(QtTextRenderer& r, int x, int y, std::string_view text) {
    r.DrawText(bytes.data(), width, height, stride, x, y, text);
  }
  struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < 0; }
  };
  template <typename Pred>
  Box Find(Pred pred) const {
    Box b;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (!pred(x, y)) continue;
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
    }
    return b;
  }
  Box ChangedBox() const {
    return Find([this](int x, int y) { return Changed(x, y); });
  }
  Box BlackBox() const {
    return Find([this](int x, int y) { return Black(x, y); });
  }
  int width, height, stride;
  std::vector<std::uint8_t> bytes;
};

TEST(QtTextRendererTest, DrawsBlackOnAWhiteBoxAboutALineHigh) {
  QtTextRenderer renderer;
  Canvas canvas(200, 60);
  canvas.Draw(renderer, 10, 20, "Ch 1  07.03.12");
  const Canvas::Box box = canvas.ChangedBox();
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.left, 10);
  EXPECT_EQ(box.top, 20);
  const int height = box.bottom - box.top + 1;
  EXPECT_GE(height, 14);
  EXPECT_LE(height, 17);
  EXPECT_EQ(height, renderer.LineHeight());
  // Inside the box every pixel is text or background: black, white or the
  // grey of antialiased edges, never the old grey left showing on a row.
  int black = 0, white = 0;
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) {
      black += canvas.Black(x, y);
      white += canvas.White(x, y);
    }
  }
  EXPECT_GT(black, 20);
  EXPECT_GT(white, black);
  EXPECT_TRUE(canvas.White(box.left, box.top)) << "opaque white background";
}

// Decoded pictures carry 0 in the fourth byte; text must not leave 255 there,
// or readers of saved 32-bit pictures take it for transparency.
TEST(QtTextRendererTest, KeepsTheFourthByteZero) {
  QtTextRenderer renderer;
  Canvas canvas(120, 40);
  for (std::size_t i = 3; i < canvas.bytes.size(); i += 4) canvas.bytes[i] = 0;
  canvas.Draw(renderer, 5, 5, "Широта: 55°44,9992");
  canvas.Draw(renderer, 100, 30, "cut at the corner");
  ASSERT_FALSE(canvas.ChangedBox().empty());
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) ASSERT_EQ(canvas.At(x, y)[3], 0) << x << "," << y;
}

TEST(QtTextRendererTest, TitleLineFitsItsSevenPixelEstimate) {
  // The title line is drawn with a space behind it, right-aligned by 7 pixels
  // a character; wider glyphs would be cut at the picture's right edge.
  QtTextRenderer renderer;
  const std::string_view titles[] = {"Ch 4  28.08.28 08:08:08 Ch4M 188Km/h",
                                     "Ch 1  01.01.00 00:00:00 Ch1--------",
                                     "08.08.08 08:08:08 Ch3M 255Km/h"};
  for (std::string_view title : titles) {
    Canvas canvas(400, 20);
    canvas.Draw(renderer, 0, 0, std::string(title) + " ");
    const Canvas::Box box = canvas.ChangedBox();
    ASSERT_FALSE(box.empty());
    EXPECT_LE(box.right + 1, 7 * static_cast<int>(title.size()) + 1) << title;
  }
}

TEST(QtTextRendererTest, DrawsCyrillicAndTheDegreeSign) {
  QtTextRenderer renderer;
  Canvas words(300, 20);
  words.Draw(renderer, 0, 0, "Широта: 55°06,6441");
  EXPECT_GT(words.BlackBox().right, 100);

  // The degree sign is a small ring high in the line, not a missing-glyph box.
  Canvas degree(30, 20);
  degree.Draw(renderer, 0, 0, "°");
  const Canvas::Box ring = degree.BlackBox();
  ASSERT_FALSE(ring.empty());
  EXPECT_LT(ring.bottom, renderer.Ascent() - 3);
  EXPECT_LE(ring.right - ring.left, 7);
}

TEST(QtTextRendererTest, CutsWhatFallsOutsideThePicture) {
  QtTextRenderer renderer;
  Canvas canvas(40, 20, 4);
  canvas.Draw(renderer, -30, 10, "Ch 1  07.03.12 14:05:09");
  canvas.Draw(renderer, 35, -5, "Ch 2");
  const Canvas::Box box = canvas.ChangedBox();
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.left, 0);
  // The padding bytes beyond each row stay as they were.
  for (int y = 0; y < canvas.height; ++y) {
    for (int i = canvas.width * 4; i < canvas.stride; ++i)
      ASSERT_EQ(canvas.bytes[y * canvas.stride + i], kGrey);
  }
  Canvas untouched(40, 20);
  untouched.Draw(renderer, 100, 100, "far away");
  untouched.Draw(renderer, 0, 0, "");
  EXPECT_TRUE(untouched.ChangedBox().empty());
}

}  // namespace
}  // namespace wq

int main(int argc, char** argv) {
  // Test discovery runs this without the test's environment: no display then.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
