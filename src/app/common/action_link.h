#pragma once
// Buttons that run a menu item follow the item's enabled state, so a button
// can only be pressed when its item could be chosen.

class QAction;
class QWidget;

namespace wq {

/// Makes `control` enabled exactly while `action` is, now and on every change.
void FollowEnabled(QWidget* control, QAction* action);

}  // namespace wq
