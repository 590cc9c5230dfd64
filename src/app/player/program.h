#pragma once
// The program's start-up and shutdown: splash, main window, the auxiliary
// windows, the message loop, and the settings file written at the end.

#include <QStringList>

namespace wq {

class ProgramApplication;

/// Runs the program with its arguments (without the program name) and
/// returns its exit code.
int RunProgram(ProgramApplication& app, const QStringList& args);

}  // namespace wq
