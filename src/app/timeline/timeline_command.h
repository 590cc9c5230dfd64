#pragma once
// The menu item "График скорости": opens the speed timeline window over the
// main window's player, gathering the series afresh each time it opens.

#include <QObject>
#include <QPointer>

#include "core/platform/ini_file.h"

class QAction;

namespace wq {

class TForm1;
class TimelineWindow;

class TimelineCommand : public QObject {
  Q_OBJECT

 public:
  /// Owned by `form`.
  TimelineCommand(TForm1& form, IniFile& ini);
  ~TimelineCommand() override;

  /// `item` opens the window (and brings it to the front when open).
  void BindItem(QAction* item);
  /// Opens (or raises) the window and gathers the series.
  TimelineWindow* Open();
  TimelineWindow* Window() const;

 private:
  TForm1& m_form;
  IniFile& m_ini;
  QPointer<TimelineWindow> m_window;
};

}  // namespace wq
