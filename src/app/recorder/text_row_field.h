#pragma once
// The edit field of the settings editor's text rows: one line edit laid over
// the row being edited, Enter to commit, and its own pop-up menu with
// "Copy   Ctrl+C" (the selection to the clipboard) and "Paste   Ctrl+V" (the
// clipboard over the selection, at the caret).

#include <QLineEdit>

class QAction;
class QMenu;

namespace wq {

class TextRowField : public QLineEdit {
  Q_OBJECT

 public:
  explicit TextRowField(QWidget* parent);
  QMenu* PopupMenu() const { return m_menu; }

 signals:
  /// Enter was pressed.
  void Committed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QMenu* m_menu;
};

}  // namespace wq
