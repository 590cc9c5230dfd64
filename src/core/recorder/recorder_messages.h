#pragma once
// What the settings exchanges report to the user. The core names the message;
// the program shows it in its box, wqtool prints it.

namespace wq {

enum class RecorderMessage {
  NotConnected,     ///< error, single Cancel button
  LinkLost,         ///< error, single Cancel button
  GsmSetupDone,     ///< information, OK
  SettingsWritten,  ///< information, OK
  ClockSet,         ///< information, OK; the date and time follow it
  ReadSucceeded,    ///< information, OK
};

/// The message's fixed text ("Не подключено", ...). ClockSet gives the text
/// that precedes the date and time.
const char* RecorderMessageText(RecorderMessage message);

/// Whether the message is shown as an error (else as information).
bool IsRecorderError(RecorderMessage message);

}  // namespace wq
