/*
 * Mirrors an action's enabled state onto a widget now and on each later change of the action.
 */
#include "app/common/action_link.h"

#include <QAction>
#include <QWidget>

namespace wq {

void FollowEnabled(QWidget* control, QAction* action) {
  control->setEnabled(action->isEnabled());
  QObject::connect(action, &QAction::changed, control,
                   [control, action] { control->setEnabled(action->isEnabled()); });
}

}  // namespace wq
