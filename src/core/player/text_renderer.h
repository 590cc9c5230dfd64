#pragma once
// Drawing of title text onto a picture. The core only decides what is written
// where; the program (and wqtool) supply the font through this interface.

#include <cstdint>
#include <string_view>

namespace wq {

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;

  /// Draws the UTF-8 text `utf8` as one line with its top-left corner at
  /// (x, y) of the picture `pixels` (width x height pixels of 4 bytes, blue,
  /// green, red, fourth; `stride` bytes a row): black characters on an opaque
  /// white background, about 16 pixels high and about 7 pixels a character.
  /// The position may lie partly or wholly outside the picture; whatever
  /// falls outside is cut. Must not keep `pixels` beyond the call.
  virtual void DrawText(std::uint8_t* pixels, int width, int height, int stride, int x, int y,
                        std::string_view utf8) = 0;
};

}  // namespace wq
