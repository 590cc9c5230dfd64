#pragma once
// The program's wording of the errors the core reports: each typed error is
// told in Russian from its facts (path, system error, date), and the one
// helper that shows an error in a message box.

#include <QString>
#include <exception>

class QWidget;

namespace wq {

class Prompts;

/// The system's reason for errno `error_number` in Russian; the system's own
/// (English) text for the rare ones without a translation here.
QString SystemReasonText(int error_number);

/// The system's reason given as its English text (strerror), in Russian when
/// it is one of the reasons SystemReasonText knows.
QString SystemReasonText(const std::string& english);

/// The Russian message for an error raised by the core or the platform.
QString ErrorText(const std::exception& error);

/// Shows `error` worded by ErrorText with the program's error box.
void ShowError(Prompts& prompts, QWidget* parent, const std::exception& error);

}  // namespace wq
