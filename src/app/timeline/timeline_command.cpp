#include "app/timeline/timeline_command.h"

#include <QAction>

#include "app/player/main_window.h"
#include "app/timeline/timeline_window.h"

namespace wq {

TimelineCommand::TimelineCommand(TForm1& form, IniFile& ini)
    : QObject(&form), m_form(form), m_ini(ini) {
  setObjectName(QStringLiteral("TimelineCommand"));
}

TimelineCommand::~TimelineCommand() { delete m_window.data(); }

void TimelineCommand::BindItem(QAction* item) {
  if (item == nullptr) return;
  connect(item, &QAction::triggered, this, [this] { Open(); });
}

TimelineWindow* TimelineCommand::Open() {
  if (!m_window) {
    // A window of its own, not a child of the main window: it is placed and
    // sized by itself and closed with the program.
    m_window = new TimelineWindow(m_form.Engine(), m_form, m_ini);
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  m_window->show();
  m_window->raise();
  m_window->Refresh();
  return m_window;
}

TimelineWindow* TimelineCommand::Window() const { return m_window; }

}  // namespace wq
