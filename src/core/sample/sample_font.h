#pragma once
// A small built-in 5 x 7 bitmap font for the captions of sample pictures:
// digits, capital letters and a few signs.

#include <cstdint>

namespace wq {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

/// The seven rows of the glyph of `c`, top row first; bit 4 is the leftmost
/// column. Small letters use the capitals; a character the font lacks gives
/// the blank glyph.
const std::uint8_t* SampleGlyph(char c);

/// Whether the font has a glyph of its own for `c` (the space counts).
bool SampleFontHas(char c);

}  // namespace wq
