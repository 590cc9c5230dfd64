#include "core/player/block_bars.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wq {

namespace {

// Rounds half to even (the default rounding mode) and keeps the result
// inside [lo, hi]; NaN gives lo.
std::int64_t RoundInto(long double value, std::int64_t lo, std::int64_t hi) {
  if (!(value >= static_cast<long double>(lo))) return lo;
  if (value >= static_cast<long double>(hi)) return hi;
  return std::clamp(static_cast<std::int64_t>(std::nearbyintl(value)), lo, hi);
}

}  // namespace

int BarPixel(std::int32_t unit, std::int32_t maximum, int width, int left) {
  if (maximum <= 0 || width <= 0) return left;
  // Units per pixel first, as the bar's own scale; then the Unit's column.
  const long double per_pixel = static_cast<long double>(maximum) / width;
  const long double column = static_cast<long double>(unit) / per_pixel;
  // Kept where adding `left` cannot overflow.
  const std::int64_t lo = std::int64_t{std::numeric_limits<int>::min()} - std::min(left, 0);
  const std::int64_t hi = std::int64_t{std::numeric_limits<int>::max()} - std::max(left, 0);
  return static_cast<int>(RoundInto(column, lo, hi) + left);
}

BlockBars ResetBlockBars(int left) {
  BlockBars bars;
  bars.start.left = left;
  bars.end.left = left;
  return bars;
}

BlockBars LayOutBlockBars(std::int32_t block_start, std::int32_t block_end, std::int32_t maximum,
                          int width, int left) {
  width = std::max(width, 0);
  // Marks beyond the bar (left over from a longer source) sit at its ends.
  auto pixel = [&](std::int32_t unit) {
    return std::clamp(BarPixel(unit, maximum, width, left), left, left + width);
  };
  BlockBars bars;
  bars.start.left = pixel(block_start);
  bars.start.visible = true;
  if (block_start < block_end) {
    bars.start.width = std::max(pixel(block_end) - bars.start.left, kMinBlockBarWidth);
    bars.start.maximum = static_cast<std::int32_t>(std::min<std::int64_t>(
        std::int64_t{block_end} - block_start, std::numeric_limits<std::int32_t>::max()));
    // Only one stretch to show: nothing of the block lies before its start.
    bars.end = BlockBar{};
    bars.end.left = left;
  } else {
    // The block runs from the start mark to the end of the source and, on a
    // cyclic card, on from the source's start to the end mark.
    bars.start.width = std::max(left + width - bars.start.left, 1);
    bars.start.maximum = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{maximum} - block_start, 0, std::numeric_limits<std::int32_t>::max()));
    bars.end.left = left;
    bars.end.width = std::max(pixel(block_end) - left, 1);
    bars.end.maximum = std::max(block_end, 0);
    bars.end.visible = true;
  }
  // A fresh mark shows its bars full.
  bars.start.position = bars.start.maximum;
  bars.end.position = bars.end.maximum;
  return bars;
}

void FollowMainPosition(BlockBars& bars, std::int32_t main_position, std::int32_t block_start) {
  const std::int64_t into_block =
      main_position > block_start ? std::int64_t{main_position} - block_start : 0;
  bars.start.position =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(into_block, 0, bars.start.maximum));
  bars.end.position = std::clamp(main_position, 0, std::max(bars.end.maximum, 0));
}

std::int32_t BlockBarPoint(const BlockBar& bar, double x) {
  if (bar.width <= 0 || bar.maximum <= 0) return 0;
  const long double per_pixel = static_cast<long double>(bar.maximum) / bar.width;
  return static_cast<std::int32_t>(RoundInto(per_pixel * x, 0, bar.maximum));
}

}  // namespace wq
