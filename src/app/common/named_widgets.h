#pragma once
// Makers of the widgets and actions that carry an object name. The names are
// the ones the windows, their tests and the stored window states look the
// controls up by, so every control is created with its name in one call.

#include <QString>

class QAction;
class QCheckBox;
class QMenu;
class QObject;
class QToolButton;
class QWidget;

namespace wq {

/// A widget of any kind given its object name (`name` is Latin-1).
template <typename T>
T* Named(T* object, const char* name) {
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

/// An action owned by `parent`, not yet in any menu.
QAction* NamedAction(QObject* parent, const char* name, const QString& text);

/// An item added at the end of `menu`.
QAction* NamedItem(QMenu* menu, const char* name, const QString& text);

/// A submenu added at the end of `menu`; `name` names the submenu and
/// `item_name` the item that opens it.
QMenu* NamedSubmenu(QMenu* menu, const char* name, const char* item_name, const QString& text);

QCheckBox* NamedCheckBox(QWidget* parent, const char* name, const QString& text);

/// A tool button with its caption and its tool tip.
QToolButton* NamedToolButton(QWidget* parent, const char* name, const QString& text,
                             const QString& hint);

}  // namespace wq
