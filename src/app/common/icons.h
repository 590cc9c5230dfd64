#pragma once
// The program's small button pictures, drawn once with QPainter.

#include <QIcon>

namespace wq {

enum class IconKind { OpenFile, OpenDisk, Previous, Play, Pause, Stop, Next, Navigator, LiveView };

/// A 16 x 16 picture of `kind` (also drawn at twice the size for dense screens).
QIcon DrawnIcon(IconKind kind);

}  // namespace wq
