#pragma once
// The title text renderer of the program and of wqtool: QPainter on a QImage
// (Format_RGB32, the core's blue-green-red-fourth byte order on
// little-endian machines) that wraps the picture's own bytes.

#include <QFont>

#include "core/player/text_renderer.h"

namespace wq {

class QtTextRenderer : public TextRenderer {
 public:
  /// Needs a QGuiApplication (wqtool and the tests run one on the offscreen
  /// platform). The face is DejaVu Sans, semi-condensed, 13 pixels: lines of
  /// 15 pixels and under 7 pixels a character, as the title layout assumes.
  QtTextRenderer();

  /// Black text on an opaque white box the height of a line, top-left at
  /// (x, y); parts outside the picture are cut. Nothing is drawn for empty
  /// text or an empty picture.
  void DrawText(std::uint8_t* pixels, int width, int height, int stride, int x, int y,
                std::string_view utf8) override;

  /// Pixels from the top of a line to its baseline.
  int Ascent() const { return m_ascent; }
  /// Pixels a line is high.
  int LineHeight() const { return m_line_height; }

 private:
  QFont m_font;
  int m_ascent = 0;
  int m_line_height = 0;
};

}  // namespace wq
