#pragma once
// The picture adjustments, applied in place in this order: Flip, Flop, АРУ
// (automatic levels), then gamma and sharpness. Each works on the blue, green
// and red bytes of every pixel unless said otherwise. Every function has a
// scalar reference and SIMD paths giving the same bytes; `level` picks one
// (lowered as UsableSimdLevel says).

#include <array>
#include <cstdint>
#include <vector>

#include "core/platform/simd.h"
#include "core/player/surface.h"

namespace wq {

/// "Flip": mirrors every row left to right (whole pixels, fourth byte too).
void Flip(PictureView picture, SimdLevel level = DetectSimd());

/// "Flop": reverses the order of the rows (upside down).
void Flop(PictureView picture);

/// Per-channel lookup tables of the automatic levels (blue, green, red).
struct LevelsTables {
  std::array<std::array<std::uint8_t, 256>, 3> channel;
  /// False when the picture is left unchanged (all three minima 0 and all
  /// three maxima 255).
  bool active = false;
  /// Each channel's minimum and maximum over the picture.
  std::array<std::uint8_t, 3> minimum{}, maximum{};
};

/// Finds each colour channel's minimum and maximum over the picture and
/// builds the tables stretching minimum..maximum to 0..255 (fractions
/// dropped); a channel whose maximum equals its minimum keeps its values.
LevelsTables MeasureLevels(ConstPictureView picture, SimdLevel level = DetectSimd());

/// Applies levels measured on this same picture to its colour bytes.
void ApplyLevels(PictureView picture, const LevelsTables& levels, SimdLevel level = DetectSimd());

/// "АРУ": MeasureLevels, then ApplyLevels.
void AutoLevels(PictureView picture, SimdLevel level = DetectSimd());

/// Flip and Flop together ("Flip" then "Flop") in one pass over the picture.
void FlipFlop(PictureView picture, bool flip, bool flop, SimdLevel level = DetectSimd());

/// One lookup table per byte of a pixel (blue, green, red, fourth).
using PixelTables = std::array<std::array<std::uint8_t, 256>, 4>;

/// Tables that leave every byte as it is.
PixelTables IdentityTables();

/// Replaces each byte of every pixel by its entry in the table of its
/// position. Applying the levels tables and then the gamma table is the same
/// as applying their composition once, which is how a presentation runs both.
void ApplyPixelTables(PictureView picture, const PixelTables& tables);

/// The gamma table for `slideGamma` value `slide` (1..40, clamped): entry 0
/// is 0, entry i = 255 * (i / 255)^(1 / gamma) rounded to nearest, where
/// gamma = slide / 20.
std::array<std::uint8_t, 256> GammaTable(int slide);

/// Replaces every byte of every pixel, the fourth byte included, by its
/// entry in `table`.
void ApplyGamma(PictureView picture, const std::array<std::uint8_t, 256>& table);

/// ApplyGamma made fast: at the VBMI level a vector byte lookup, below it two
/// bytes at a time through a table of byte pairs (128 KiB, built once per
/// gamma value). Same bytes as ApplyGamma.
class GammaPairs {
 public:
  /// Builds the tables of `table` (allocates the first time only).
  void Build(const std::array<std::uint8_t, 256>& table);
  /// Replaces every byte of every pixel by its gamma entry. Needs Build.
  void Apply(PictureView picture, SimdLevel level = DetectSimd()) const;

 private:
  std::array<std::uint8_t, 256> m_table{};
  std::vector<std::uint16_t> m_pairs;  // entry (hi << 8) | lo = table[hi] << 8 | table[lo]
};

/// Sharpness with distance `distance` (`slideSharpen`, 0..10; clamped),
/// in place, row by row from the top and left to right: each colour byte P
/// becomes (10 P - UL - UR - DL - DR) / 6, truncated toward zero and limited
/// to 0..255, where UL, UR, DL, DR are the same byte of the pixels at
/// (x -/+ d, y -/+ d) with coordinates clamped to the picture, read as they
/// stand at that moment (rows above already sharpened). 0 leaves the picture.
/// The scalar level is the reference that runs every byte in order.
void Sharpen(PictureView picture, int distance, SimdLevel level = DetectSimd());

/// Row `y` of Sharpen alone: rows above it must have been sharpened already
/// and rows below not yet. Sharpen runs this for every row in order.
void SharpenRow(PictureView picture, int y, int distance, SimdLevel level = DetectSimd());

/// Fills the picture with zero bytes (black).
void FillBlack(PictureView picture);

}  // namespace wq
