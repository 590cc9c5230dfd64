/*
 * Turns errors into Russian messages. A table maps common errno values to Russian reasons, looked
 * up either by number or by the English strerror text. ErrorText picks a sentence by testing the
 * error's dynamic type in turn, and fills in the path, reason or date the error carries. Any type
 * it does not recognise falls back to a generic sentence around what().
 */
#include "app/common/error_text.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/common/prompts.h"
#include "core/clips/search_settings.h"
#include "core/export/bmp.h"
#include "core/export/recording_export_target.h"
#include "core/platform/byte_stream.h"
#include "core/recording/date_time.h"

namespace wq {

namespace {

// Converts using the explicit length, so the whole string is taken even if it holds null bytes.
QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Paths are shown as the system spells them.
QString Quoted(const std::string& path) { return QStringLiteral("«%1»").arg(Utf8(path)); }

// An errno value and its Russian wording, stored as UTF-8 text.
struct Reason {
  int error_number;
  const char* text;
};

// The reasons a user meets opening a recording or writing an export.
constexpr Reason kReasons[] = {
    {ENOENT, "Файл или папка не найдены"},
    {EACCES, "Нет доступа"},
    {EPERM, "Операция не разрешена"},
    {EISDIR, "Это папка"},
    {ENOTDIR, "Часть пути не является папкой"},
    {EROFS, "Диск доступен только для чтения"},
    {ENOSPC, "Нет места на диске"},
    {EDQUOT, "Превышена квота диска"},
    {EIO, "Ошибка ввода-вывода"},
    {ENXIO, "Устройство не найдено"},
    {ENODEV, "Устройство не найдено"},
    {ENOMEDIUM, "В устройстве нет носителя"},
    {EBUSY, "Устройство или файл заняты"},
    {ENAMETOOLONG, "Слишком длинное имя файла"},
    {ELOOP, "Слишком много символических ссылок"},
    {EMFILE, "Открыто слишком много файлов"},
    {ENFILE, "Открыто слишком много файлов"},
    {EFBIG, "Файл слишком велик"},
    {ETXTBSY, "Файл занят"},
    {EEXIST, "Файл уже существует"},
    {EINVAL, "Недопустимый аргумент"},
};

}  // namespace

// An unknown number falls back to strerror decoded in the local encoding, which is readable but
// not translated.
QString SystemReasonText(int error_number) {
  for (const Reason& reason : kReasons) {
    if (reason.error_number == error_number) return QString::fromUtf8(reason.text);
  }
  return QString::fromLocal8Bit(std::strerror(error_number));
}

// Matches by comparing against strerror for each known number, so it only matches text spelled
// exactly as strerror spells it in the running process.
QString SystemReasonText(const std::string& english) {
  for (const Reason& reason : kReasons) {
    if (english == std::strerror(reason.error_number)) return QString::fromUtf8(reason.text);
  }
  return Utf8(english);
}

QString ErrorText(const std::exception& error) {
  // A NotReadable open error is worded without any system reason; other open errors add the reason
  // for their errno.
  if (const auto* open = dynamic_cast<const OpenError*>(&error)) {
    if (open->kind == OpenErrorKind::NotReadable) {
      return QStringLiteral("Невозможно открыть %1: это не файл и не диск.")
          .arg(Quoted(open->path));
    }
    return QStringLiteral("Невозможно открыть %1: %2.")
        .arg(Quoted(open->path), SystemReasonText(open->error_number));
  }
  if (const auto* file = dynamic_cast<const ExportFileError*>(&error)) {
    return QStringLiteral("Невозможно записать файл %1: %2.")
        .arg(Quoted(file->path), SystemReasonText(file->reason));
  }
  if (const auto* bmp = dynamic_cast<const BmpWriteError*>(&error)) {
    // A BMP that cannot be created and a BMP whose writing failed differ only in the verb.
    const QString text = bmp->cause == BmpWriteError::Cause::CannotCreate
                             ? QStringLiteral("Невозможно создать файл %1: %2.")
                             : QStringLiteral("Невозможно записать файл %1: %2.");
    return text.arg(Quoted(bmp->path), SystemReasonText(bmp->error_number));
  }
  if (dynamic_cast<const ReadError*>(&error)) {
    return QStringLiteral("Ошибка чтения записи: данные кончились раньше, чем ожидалось.");
  }
  if (const auto* date = dynamic_cast<const InvalidDateError*>(&error)) {
    // Fields are padded with zeros, so day 3, month 7, year 999 reads "03.07.0999".
    return QStringLiteral("Несуществующая дата: %1.%2.%3")
        .arg(date->day, 2, 10, QLatin1Char('0'))
        .arg(date->month, 2, 10, QLatin1Char('0'))
        .arg(date->year, 4, 10, QLatin1Char('0'));
  }
  if (const auto* time = dynamic_cast<const InvalidTimeError*>(&error)) {
    return QStringLiteral("Неправильное время: «%1»").arg(Utf8(time->text));
  }
  // bad_alloc gets a fixed sentence in place of its what() text.
  if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("Недостаточно памяти.");
  // Anything else keeps its own words behind a Russian sentence.
  return QStringLiteral("Ошибка: %1").arg(QString::fromUtf8(error.what()));
}

void ShowError(Prompts& prompts, QWidget* parent, const std::exception& error) {
  prompts.Error(parent, ErrorText(error));
}

}  // namespace wq
