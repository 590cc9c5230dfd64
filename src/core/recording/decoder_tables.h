#pragma once
// The converter's three lookup tables. Each entry is four bytes (blue, green,
// red, fourth); chroma offsets are stored modulo 256 in their own byte so that
// a byte-wise sum of entries never carries into a neighbouring byte.

#include <array>
#include <cstdint>

namespace wq {

/// One table entry: bytes blue, green, red, fourth.
using ConversionEntry = std::array<std::uint8_t, 4>;

struct ConversionTables {
  /// Indexed by luma y: t, t, t, 0 with t = trunc((y' - 16) x 1.164 / 4) + 64,
  /// y' = y clamped to 16..235 (64..127).
  std::array<ConversionEntry, 256> luma;
  /// Indexed by Cb u: +bu, -gu, 0, 0 with du = u' - 128, u' = u clamped to
  /// 16..240, bu = trunc(du x 2.018 / 4), gu = trunc(du x 0.391 / 4).
  std::array<ConversionEntry, 256> cb;
  /// Indexed by Cr v: 0, -gv, +rv, 0 with dv = v' - 128, v' = v clamped to
  /// 16..240, rv = trunc(dv x 1.596 / 4), gv = trunc(dv x 0.813 / 4).
  std::array<ConversionEntry, 256> cr;
};

/// The tables, built on first use (the decoder asks for them when it is
/// created) and never changed afterwards.
const ConversionTables& GetConversionTables();

}  // namespace wq
