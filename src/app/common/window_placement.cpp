#include "app/common/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace wq {

bool WindowPlacement::Read(const IniFile& ini, const std::string& section) {
  if (!ReadPosition(ini, section)) return false;
  // A size of 0 or below is no stored size; a larger one than any window is
  // clamped.
  const int w = ini.ReadInteger(section, "Width", -1);
  const int h = ini.ReadInteger(section, "Height", -1);
  if (w <= 0 || h <= 0) return false;
  width = std::min(w, kMaxSide);
  height = std::min(h, kMaxSide);
  maximized = ini.ReadBool(section, "Maximized", false);
  return true;
}

bool WindowPlacement::ReadPosition(const IniFile& ini, const std::string& section) {
  // A missing key, or one that is not a number, is no stored position.
  constexpr int kNone = INT32_MIN, kOther = INT32_MAX;
  const int l = ini.ReadInteger(section, "Left", kNone);
  const int t = ini.ReadInteger(section, "Top", kNone);
  if ((l == kNone && ini.ReadInteger(section, "Left", kOther) == kOther) ||
      (t == kNone && ini.ReadInteger(section, "Top", kOther) == kOther)) {
    return false;
  }
  left = std::clamp(l, -kMaxCoordinate, kMaxCoordinate);
  top = std::clamp(t, -kMaxCoordinate, kMaxCoordinate);
  return true;
}

void WindowPlacement::Write(IniFile& ini, const std::string& section) const {
  WritePosition(ini, section);
  ini.WriteInteger(section, "Width", width);
  ini.WriteInteger(section, "Height", height);
  ini.WriteBool(section, "Maximized", maximized);
}

void WindowPlacement::WritePosition(IniFile& ini, const std::string& section) const {
  ini.WriteInteger(section, "Left", left);
  ini.WriteInteger(section, "Top", top);
}

QRect AvailableArea(const QWidget* window) {
  QScreen* screen = window != nullptr ? window->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

QSize FitSize(QSize wanted, QSize minimum, const QRect& area) {
  QSize size = wanted.expandedTo(minimum);
  if (area.isEmpty()) return size;
  // The screen wins over the minimum: a window larger than its screen
  // cannot be used at all.
  return size.boundedTo(area.size());
}

QPoint FitPosition(std::int64_t left, std::int64_t top, QSize outer, const QRect& area) {
  if (area.isEmpty())
    return {static_cast<int>(std::clamp<std::int64_t>(left, -100000, 100000)),
            static_cast<int>(std::clamp<std::int64_t>(top, -100000, 100000))};
  auto fit = [](std::int64_t at, std::int64_t extent, std::int64_t low, std::int64_t span) {
    // The far edge first, then the near one: a window wider than the area
    // keeps its top-left corner (the title bar and its buttons) on screen.
    at = std::min(at, low + span - extent);
    return static_cast<int>(std::max(at, low));
  };
  return {fit(left, outer.width(), area.left(), area.width()),
          fit(top, outer.height(), area.top(), area.height())};
}

void RestorePlacement(QWidget& window, const WindowPlacement& placement, QSize minimum,
                      bool with_size) {
  const QRect area = AvailableArea(&window);
  if (with_size) window.resize(FitSize(QSize(placement.width, placement.height), minimum, area));
  // move() places the frame, as PlacementOf took it; the frame is not known
  // before the window is shown, so the client size stands for the outer one.
  window.move(FitPosition(placement.left, placement.top, window.size(), area));
  if (placement.maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

WindowPlacement PlacementOf(const QWidget& window, const QRect& normal) {
  WindowPlacement placement;
  QRect frame_and_client;
  if (normal.isValid()) {
    frame_and_client = normal;
  } else if (window.isMaximized() || window.isFullScreen()) {
    // normalGeometry() is the client area of the normal state; the frame
    // stands off it as it does now.
    const QRect client = window.normalGeometry();
    const QPoint frame_offset = window.geometry().topLeft() - window.pos();
    frame_and_client = QRect(client.topLeft() - frame_offset, client.size());
  } else {
    frame_and_client = QRect(window.pos(), window.size());
  }
  placement.left = frame_and_client.x();
  placement.top = frame_and_client.y();
  placement.width = frame_and_client.width();
  placement.height = frame_and_client.height();
  placement.maximized = window.isMaximized();
  return placement;
}

QPoint BesidePosition(const QRect& anchor, QSize outer, const QRect& area) {
  constexpr int kGap = 8;
  const std::int64_t right = static_cast<std::int64_t>(anchor.right()) + 1 + kGap;
  const std::int64_t left = static_cast<std::int64_t>(anchor.left()) - kGap - outer.width();
  const std::int64_t below = static_cast<std::int64_t>(anchor.bottom()) + 1 + kGap;
  const std::int64_t above = static_cast<std::int64_t>(anchor.top()) - kGap - outer.height();
  if (area.isEmpty()) return {static_cast<int>(right), anchor.top()};
  // Right, left, below, above, each pulled onto the screen; the first that
  // covers the least of the anchor wins (none at all when there is room).
  const QPoint candidates[] = {FitPosition(right, anchor.top(), outer, area),
                               FitPosition(left, anchor.top(), outer, area),
                               FitPosition(anchor.left(), below, outer, area),
                               FitPosition(anchor.left(), above, outer, area)};
  QPoint best = candidates[0];
  std::int64_t least = -1;
  for (const QPoint& at : candidates) {
    const QRect covered = QRect(at, outer).intersected(anchor);
    const std::int64_t overlap =
        covered.isEmpty() ? 0 : static_cast<std::int64_t>(covered.width()) * covered.height();
    if (least < 0 || overlap < least) {
      least = overlap;
      best = at;
    }
  }
  return best;
}

QPoint BelowPosition(const QRect& anchor, QSize outer, const QRect& area) {
  const std::int64_t left =
      anchor.left() + (static_cast<std::int64_t>(anchor.width()) - outer.width()) / 2;
  const std::int64_t top = static_cast<std::int64_t>(anchor.bottom()) + 1;
  if (area.isEmpty()) return {static_cast<int>(left), static_cast<int>(top)};
  return FitPosition(left, top, outer, area);
}

}  // namespace wq
