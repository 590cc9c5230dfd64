/*
 * Creates actions, menu items, submenus, check boxes and tool buttons, and gives each one its
 * object name in the same call through Named.
 */
#include "app/common/named_widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>

namespace wq {

QAction* NamedAction(QObject* parent, const char* name, const QString& text) {
  return Named(new QAction(text, parent), name);
}

QAction* NamedItem(QMenu* menu, const char* name, const QString& text) {
  return Named(menu->addAction(text), name);
}

QMenu* NamedSubmenu(QMenu* menu, const char* name, const char* item_name, const QString& text) {
  // A submenu has two objects to name: the menu itself and the action that opens it from the
  // parent menu.
  QMenu* sub = Named(menu->addMenu(text), name);
  Named(sub->menuAction(), item_name);
  return sub;
}

QCheckBox* NamedCheckBox(QWidget* parent, const char* name, const QString& text) {
  return Named(new QCheckBox(text, parent), name);
}

QToolButton* NamedToolButton(QWidget* parent, const char* name, const QString& text,
                             const QString& hint) {
  auto* button = Named(new QToolButton(parent), name);
  button->setText(text);
  button->setToolTip(hint);
  return button;
}

}  // namespace wq
