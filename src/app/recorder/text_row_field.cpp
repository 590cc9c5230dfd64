/*
 * A line edit that commits on Enter or Return, leaves Esc to the window it sits in, and shows its
 * own Copy and Paste menu in place of QLineEdit's standard one.
 */
#include "app/recorder/text_row_field.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "app/common/named_widgets.h"

namespace wq {

TextRowField::TextRowField(QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("Edit1"));
  m_menu = Named(new QMenu(this), "PopupMenu2");
  QAction* copy = NamedItem(m_menu, "Copy1", QStringLiteral("Copy   Ctrl+C"));
  QAction* paste = NamedItem(m_menu, "Paste1", QStringLiteral("Paste   Ctrl+V"));
  connect(copy, &QAction::triggered, this, &QLineEdit::copy);
  connect(paste, &QAction::triggered, this, &QLineEdit::paste);
  hide();
}

// Both Return and Enter commit, and neither reaches QLineEdit.
void TextRowField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit Committed();
    return;
  }
  // Esc belongs to the window: it leaves the group.
  if (event->key() == Qt::Key_Escape) {
    // Ignoring the event passes it up to the parent window, whose keyPressEvent leaves the group.
    event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TextRowField::contextMenuEvent(QContextMenuEvent* event) { m_menu->exec(event->globalPos()); }

}  // namespace wq
