/*
 * Paints a compass needle once and serves turned copies of it, pixels as bytes blue, green, red,
 * 0. The constructor fills m_needle and copies it to m_rotated; Rotate refills m_rotated from
 * m_needle by nearest-pixel inverse mapping, skipping work when m_degrees already matches;
 * DrawRotated copies m_rotated out with clipping.
 */
#include "core/player/compass.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace wq {
namespace {

constexpr int kReach = 19;     // pixels from the centre to either point
constexpr int kHalfWidth = 5;  // half the needle's width at the centre

bool InNeedle(int x, int y) {
  // Integer kite test: at dy 0 up to 5 pixels either side, at dy 10 |dx| * 19 <= 45 allows 2, at
  // dy 19 only the point column; off-picture coordinates just fail, so the edge test needs no
  // bounds check.
  const int dy = std::abs(y - kNeedleCentre);
  if (dy > kReach) return false;
  // A kite: widest at the centre, narrowing to a point at each end.
  return std::abs(x - kNeedleCentre) * kReach <= kHalfWidth * (kReach - dy);
}

void Put(Surface& s, int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  std::uint8_t* p = s.pixels() + y * s.stride() + x * 4;
  p[0] = b, p[1] = g, p[2] = r, p[3] = 0;
}

}  // namespace

CompassNeedle::CompassNeedle()
    : m_needle(kNeedleSize, kNeedleSize), m_rotated(kNeedleSize, kNeedleSize) {
  for (int y = 0; y < kNeedleSize; ++y) {
    for (int x = 0; x < kNeedleSize; ++x) {
      if (!InNeedle(x, y)) continue;
      const bool edge =
          !InNeedle(x - 1, y) || !InNeedle(x + 1, y) || !InNeedle(x, y - 1) || !InNeedle(x, y + 1);
      if (edge) {
        Put(m_needle, x, y, 255, 255, 255);
      } else if (y <= kNeedleCentre) {
        Put(m_needle, x, y, 255, 0, 0);  // north: blue
      } else {
        Put(m_needle, x, y, 0, 0, 255);  // south: red
      }
    }
  }
  // The unturned copy agrees with m_degrees of 0, so Rotate(0) may skip.
  std::memcpy(m_rotated.pixels(), m_needle.pixels(), m_needle.size_bytes());
}

void CompassNeedle::Rotate(int degrees) {
  if (degrees == m_degrees) return;
  m_degrees = degrees;
  const double angle = degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(angle), s = std::sin(angle);
  const int stride = m_needle.stride();
  for (int ty = 0; ty < kNeedleSize; ++ty) {
    for (int tx = 0; tx < kNeedleSize; ++tx) {
      // The source pixel that a clockwise turn brings here (y grows downwards).
      const double dx = tx - kNeedleCentre, dy = ty - kNeedleCentre;
      // For 90 degrees (c 0, s 1), target (41, 22) has dx 19, dy 0 and takes source (22, 3), the
      // top point, which so appears at the right.
      const int sx = static_cast<int>(std::nearbyint(kNeedleCentre + dx * c + dy * s));
      const int sy = static_cast<int>(std::nearbyint(kNeedleCentre - dx * s + dy * c));
      std::uint8_t* out = m_rotated.pixels() + ty * stride + tx * 4;
      if (sx < 0 || sy < 0 || sx >= kNeedleSize || sy >= kNeedleSize) {
        std::memset(out, 0, 4);
      } else {
        std::memcpy(out, m_needle.pixels() + sy * stride + sx * 4, 4);
      }
    }
  }
}

void CompassNeedle::DrawRotated(PictureView target, int x, int y) const {
  for (int row = 0; row < kNeedleSize; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= target.height) continue;
    const std::uint8_t* from = m_rotated.pixels() + row * m_rotated.stride();
    for (int col = 0; col < kNeedleSize; ++col) {
      const int tx = x + col;
      const std::uint8_t* p = from + col * 4;
      // Zero blue, green and red count as transparent; no outline or half colour is all zero.
      if (tx < 0 || tx >= target.width || (p[0] == 0 && p[1] == 0 && p[2] == 0)) continue;
      std::memcpy(target.Row(ty) + tx * 4, p, 4);
    }
  }
}

}  // namespace wq
