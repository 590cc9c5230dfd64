/*
 * Wraps Qt's event delivery so that a std::exception thrown by a handler is shown through the set
 * report instead of leaving the event loop.
 */
#include "app/common/application.h"

#include <exception>

#include "app/common/error_text.h"

namespace wq {

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (m_report && !m_reporting) {
      m_reporting = true;
      m_report(ErrorText(error));
      m_reporting = false;
    }
  }
  // An event whose handler threw counts as not handled.
  return false;
}

}  // namespace wq
