#pragma once
// The compass needle of the title: a fixed 45 x 45 picture of a vertical
// needle (north half blue, south half red, white outline, point at the top)
// on black, and a copy turned to the current course.

#include "core/player/surface.h"

namespace wq {

inline constexpr int kNeedleSize = 45;
inline constexpr int kNeedleCentre = 22;

class CompassNeedle {
 public:
  /// Draws the needle; the rotated needle starts as a copy of it.
  CompassNeedle();

  const Surface& Needle() const { return m_needle; }
  const Surface& Rotated() const { return m_rotated; }

  /// Turns the needle clockwise by `degrees` about its centre pixel (22, 22)
  /// into Rotated(), sampling the nearest source pixel; target pixels with no
  /// source pixel are black. The blue end then points along the course
  /// measured clockwise from the top.
  void Rotate(int degrees);

  /// Draws Rotated() onto `target` with its top-left corner at (x, y); black
  /// pixels are transparent and whatever falls outside `target` is cut.
  void DrawRotated(PictureView target, int x, int y) const;

 private:
  Surface m_needle;
  Surface m_rotated;
  int m_degrees = 0;  // course Rotated() shows
};

}  // namespace wq
