#pragma once
// Restoring and taking a window's stored placement. Every window keeps the
// same pair: the position of its frame (where the window manager puts its
// title bar) and the size of its client area. QWidget::move() places the
// frame and QWidget::resize() sizes the client, so a placement taken with
// PlacementOf() and given back to RestorePlacement() lands where it was,
// whatever frame the window manager draws. A stored placement is also brought
// onto the screen: a window never opens larger than the screen's work area,
// nor with its title bar outside it.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <string>

#include "core/platform/ini_file.h"

class QWidget;

namespace wq {

/// A window's screen placement as its state store keeps it: the position of
/// the window's frame and the size of its client area.
struct WindowPlacement {
  /// Coordinates beyond any arrangement of screens are not a position; sides
  /// beyond this are no window size. What the file holds is clamped to them
  /// when read; the screen the window opens on bounds it further.
  static constexpr int kMaxCoordinate = 1000000;
  static constexpr int kMaxSide = 32767;

  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;

  /// Reads `Left`, `Top`, `Width`, `Height`, `Maximized` of `section`;
  /// nothing is read (false) unless all four numbers are there and the size
  /// is positive. Numbers beyond the limits above are clamped to them.
  bool Read(const IniFile& ini, const std::string& section);
  /// Reads only `Left` and `Top` (windows whose size is not remembered).
  bool ReadPosition(const IniFile& ini, const std::string& section);
  void Write(IniFile& ini, const std::string& section) const;
  void WritePosition(IniFile& ini, const std::string& section) const;
};

/// The work area of the screen that `window` stands on, or of the primary
/// screen; an empty rectangle when there is no screen at all.
QRect AvailableArea(const QWidget* window);

/// `wanted` made no larger than `area` and, where the area allows, no smaller
/// than `minimum`. An empty area leaves `wanted` bounded by `minimum` only.
QSize FitSize(QSize wanted, QSize minimum, const QRect& area);

/// The top-left corner for a window of outer size `outer` wanted at
/// (`left`, `top`): moved the least so that the window lies inside `area`,
/// and its top-left corner (the title bar) always inside it. Computed in 64
/// bits, so stored numbers near the int limits cannot overflow.
QPoint FitPosition(std::int64_t left, std::int64_t top, QSize outer, const QRect& area);

/// Gives `window` the stored placement, fitted to the screen: the client
/// size (when `with_size`; at least `minimum`), the frame position and the
/// maximised state.
void RestorePlacement(QWidget& window, const WindowPlacement& placement, QSize minimum,
                      bool with_size = true);

/// The placement to store for `window`: its frame position and client size
/// in the normal (not maximised, not full-screen) state, and whether it is
/// maximised. `normal`, when valid, is the frame position and client size
/// the window remembers itself for its normal state (full screen).
WindowPlacement PlacementOf(const QWidget& window, const QRect& normal = QRect());

/// Places `window` (outer size `outer`) beside `anchor`: to its right when
/// that fits on the screen, else to its left, else below it, else at the
/// screen's top-left; always fitted into `area`.
QPoint BesidePosition(const QRect& anchor, QSize outer, const QRect& area);

/// Places a window of outer size `outer` just below `anchor`, centred under
/// it, fitted into `area`.
QPoint BelowPosition(const QRect& anchor, QSize outer, const QRect& area);

}  // namespace wq
