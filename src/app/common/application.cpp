#include "app/common/application.h"

#include <exception>

namespace wq {

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (m_report && !m_reporting) {
      m_reporting = true;
      m_report(QString::fromUtf8(error.what()));
      m_reporting = false;
    }
  }
  return false;
}

}  // namespace wq
