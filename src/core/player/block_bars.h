#pragma once
// Geometry of the two thin red bars that show the marked block over the main
// progress bar. Both lie in the main bar's parent, at the main bar's left
// edge `left` that the window chose; the engine computes them, the program
// copies them to its bars.

#include <cstdint>

namespace wq {

/// Narrowest block-start bar of a block, so that a short block stays visible.
inline constexpr int kMinBlockBarWidth = 5;

/// One progress bar: place, size, range and fill. `position` always lies in
/// 0..maximum, as a progress bar control would keep it.
struct BlockBar {
  int left = 0;
  int width = 1;
  std::int32_t maximum = 0;
  std::int32_t position = 0;
  bool visible = false;

  bool operator==(const BlockBar&) const = default;
};

/// The block-start bar shows the block from its start; the block-end bar
/// shows the part of a block that wraps round past the end of the source (a
/// card written cyclically) from the source's start up to the end mark.
struct BlockBars {
  BlockBar start;
  BlockBar end;

  bool operator==(const BlockBars&) const = default;
};

/// Parent x of Unit index `unit` on a main bar of `maximum` Units and `width`
/// pixels that begins at parent x `left`: round(unit / (maximum / width)) +
/// left, rounding half to even. A bar without Units or without pixels puts
/// every Unit at its left end.
int BarPixel(std::int32_t unit, std::int32_t maximum, int width, int left);

/// The bars of the marks `block_start` and `block_end` (0 when not set) on a
/// main bar of `maximum` Units and `width` pixels beginning at parent x
/// `left`, both filled.
///  - start < end: the block-start bar spans the pixels of start to end (at
///    least kMinBlockBarWidth wide) with maximum end - start; the block-end
///    bar is hidden.
///  - otherwise (only a start mark, or an end before the start): the
///    block-start bar spans from the pixel of start to the main bar's right
///    end with maximum (main maximum - start); the block-end bar spans from
///    the main bar's left end to the pixel of end with maximum end.
BlockBars LayOutBlockBars(std::int32_t block_start, std::int32_t block_end, std::int32_t maximum,
                          int width, int left);

/// The bars with no marks: at the main bar's left end `left`, 1 pixel wide,
/// hidden.
BlockBars ResetBlockBars(int left);

/// Moves the fills with the main position: the block-start bar to
/// (main position - block start) when the main position lies beyond the block
/// start, else 0; the block-end bar to the main position; each kept within
/// its bar's range.
void FollowMainPosition(BlockBars& bars, std::int32_t main_position, std::int32_t block_start);

/// The position a press at `x` on `bar` selects: round(maximum / width * x),
/// kept within 0..maximum; 0 for a bar without pixels.
std::int32_t BlockBarPoint(const BlockBar& bar, double x);

}  // namespace wq
