#pragma once
// The program's application object: an error that escapes a window's
// handler goes to the general error report (a message box with the error
// worded in Russian) and the program goes on, instead of ending it.

#include <QApplication>
#include <functional>

namespace wq {

class ProgramApplication : public QApplication {
 public:
  /// Shows the text of an error no handler caught.
  using ErrorReport = std::function<void(const QString& text)>;

  ProgramApplication(int& argc, char** argv);

  void SetErrorReport(ErrorReport report) { m_report = std::move(report); }

  /// Delivers the event; a std::exception thrown by its handler is reported.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  ErrorReport m_report;
  // An error raised while its report is on screen is not reported again,
  // so a failing timer cannot stack message boxes.
  bool m_reporting = false;
};

}  // namespace wq
