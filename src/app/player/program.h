#pragma once
// The program's start-up and shutdown: splash, main window, the auxiliary
// windows, the message loop, and the settings file written at the end.

#include <QStringList>

class QApplication;

namespace wq {

/// Runs the program with its arguments (without the program name) and
/// returns its exit code.
int RunProgram(QApplication& app, const QStringList& args);

}  // namespace wq
