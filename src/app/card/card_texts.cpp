/*
 * Turns the core's refusals, device use and write errors into the card tools' Russian messages.
 * Each function picks its wording by the refusal kind or the write step, then fills it with paths
 * and device names read as UTF-8. MountLines builds the list of mounts that NoCardText and
 * UnmountQuestion share.
 */
#include "app/card/card_texts.h"

#include <QStringList>

#include "app/common/error_text.h"

namespace wq {

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Gives one "device в mount_point" line per mount, in the order of use.mounts; with no mounts the
// result is an empty string.
QString MountLines(const DeviceUse& use) {
  QStringList lines;
  for (const MountedFilesystem& m : use.mounts)
    lines << QStringLiteral("%1 в %2").arg(Utf8(m.device), Utf8(m.mount_point));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// For SystemDevice, each system use is listed in the order of system_uses. Swap reads as "файл
// подкачки на device" and a mount as "mount_point (раздел device)", joined by ", ". Every other
// kind gets the sentence that the system does not call the device removable.
QString RefusalDetail(const CardRefusal& refusal) {
  const QString device = Utf8(refusal.target);
  if (refusal.kind == CardRefusalKind::SystemDevice) {
    QStringList parts;
    for (const SystemUse& part : refusal.use.system_uses) {
      parts << (part.swap ? QStringLiteral("файл подкачки на %1").arg(Utf8(part.device))
                          : QStringLiteral("%1 (раздел %2)")
                                .arg(Utf8(part.mount_point), Utf8(part.device)));
    }
    return QStringLiteral("На устройстве %1 находится работающая система: %2.")
        .arg(device, parts.join(QStringLiteral(", ")));
  }
  return QStringLiteral("Система не считает устройство %1 съемным (это несъемный диск).")
      .arg(device);
}

// Source and Mounted have their own wording; every remaining kind is told that the target is no
// card, no folder on a card and no card image.
QString NoCardText(const CardRefusal& refusal) {
  const QString target = Utf8(refusal.target);
  if (refusal.kind == CardRefusalKind::Source) {
    return QStringLiteral("На %1 находится открытая запись: записывать туда нельзя.").arg(target);
  }
  if (refusal.kind == CardRefusalKind::Mounted) {
    return QStringLiteral("Разделы карты %1 подключены:\n%2\nНа карту ничего не записано.")
        .arg(target, MountLines(refusal.use));
  }
  return QStringLiteral("%1 не является ни картой, ни папкой на карте, ни файлом образа карты.")
      .arg(target);
}

QString UnmountQuestion(const DeviceUse& use) {
  return QStringLiteral(
             "Разделы карты %1 подключены:\n%2\nОтключить их и записать на карту? Если "
             "нет, на карту ничего не будет записано.")
      .arg(Utf8(use.path), MountLines(use));
}

QString UnmountFailedText(const DeviceUse& use, const QString& reason) {
  return QStringLiteral("Не удалось отключить разделы карты %1: %2. На карту ничего не записано.")
      .arg(Utf8(use.path), reason);
}

// An error number of 0 has no system wording, so a fixed phrase stands in as the reason.
QString CardWriteErrorText(const CardWriteError& error) {
  const QString path = Utf8(error.path);
  const QString reason = error.error_number != 0 ? SystemReasonText(error.error_number)
                                                 : QStringLiteral("система не приняла данные");
  // Lack of rights is tested before the device being in use, so an open failure that meets both
  // tests reads as a permission problem.
  if (error.step == CardWriteStep::Open && error.PermissionDenied()) {
    return QStringLiteral(
               "Нет прав на запись в %1 (%2). Чтобы записывать на карту, добавьте "
               "пользователя в группу disk или дайте ему доступ к устройству правилом udev "
               "(см. README).")
        .arg(path, reason);
  }
  if (error.step == CardWriteStep::Open && error.InUse()) {
    return QStringLiteral(
               "Невозможно открыть %1 для записи: %2. Устройство занято системой (подключенный "
               "раздел, подкачка или построенное на нем устройство). На карту ничего не записано.")
        .arg(path, reason);
  }
  if (error.step == CardWriteStep::Open)
    return QStringLiteral("Невозможно открыть %1 для записи: %2.").arg(path, reason);
  // Any step other than Open is a failure during writing or closing, and the text says that what
  // was written before it stays on the card.
  return QStringLiteral("Ошибка записи на %1: %2. Записанное до нее осталось на карте.")
      .arg(path, reason);
}

}  // namespace wq
