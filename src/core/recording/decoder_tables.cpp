#include "core/recording/decoder_tables.h"

#include <algorithm>
#include <cmath>

namespace wq {

namespace {

// A signed offset stored in its own byte, modulo 256 (-n as 256 - n).
std::uint8_t Wrap(int offset) { return static_cast<std::uint8_t>(offset & 0xFF); }

// trunc(d x factor / 4), the product formed in floating point. None of the
// products for |d| <= 219 lies near an integer, so the precision of the
// intermediate cannot change the result.
int ScaledOffset(int d, double factor) { return static_cast<int>(std::trunc(d * factor / 4.0)); }

ConversionTables Build() {
  ConversionTables tables{};
  for (int i = 0; i < 256; ++i) {
    const int y = std::clamp(i, 16, 235);
    const auto t = static_cast<std::uint8_t>(ScaledOffset(y - 16, 1.164) + 64);
    tables.luma[i] = {t, t, t, 0};

    const int du = std::clamp(i, 16, 240) - 128;
    tables.cb[i] = {Wrap(ScaledOffset(du, 2.018)), Wrap(-ScaledOffset(du, 0.391)), 0, 0};

    const int dv = std::clamp(i, 16, 240) - 128;
    tables.cr[i] = {0, Wrap(-ScaledOffset(dv, 0.813)), Wrap(ScaledOffset(dv, 1.596)), 0};
  }
  return tables;
}

}  // namespace

const ConversionTables& GetConversionTables() {
  static const ConversionTables tables = Build();
  return tables;
}

}  // namespace wq
