/*
 * Maps each RecorderMessage to the fixed Russian text the user sees, and treats only NotConnected
 * and LinkLost as errors. ClockSet's text ends in a line break, and the caller appends the date
 * and time after it.
 */
#include "core/recorder/recorder_messages.h"

namespace wq {

const char* RecorderMessageText(RecorderMessage message) {
  switch (message) {
    case RecorderMessage::NotConnected:
      return "Не подключено";
    case RecorderMessage::LinkLost:
      return "Потеряна связь с устройством";
    case RecorderMessage::GsmSetupDone:
      return "Настройка GSM завершена.";
    case RecorderMessage::SettingsWritten:
      return "Установки WQ записаны.";
    case RecorderMessage::ClockSet:
      return "Установлено текущее время\n\r";
    case RecorderMessage::ReadSucceeded:
      return "Успешно.";
  }
  // Reached only for a value outside the enumerators, which yields an empty text.
  return "";
}

bool IsRecorderError(RecorderMessage message) {
  return message == RecorderMessage::NotConnected || message == RecorderMessage::LinkLost;
}

}  // namespace wq
