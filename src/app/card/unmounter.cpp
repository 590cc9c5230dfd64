/*
 * Unmounts a card's file systems through UDisks2 over the system D-Bus. When that service neither
 * runs nor can be activated, it uses UnmountWithSystemCall instead. UDisksRuns picks the path, and
 * UnmountWithUDisks calls Filesystem.Unmount on the object that UDisksBlockPath names from the
 * kernel device name. Each failure becomes a reason naming the mount point, followed by the
 * service's or the system's message.
 */
#include "app/card/unmounter.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>

#include "app/common/error_text.h"

namespace wq {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");

// A missing bus or bus interface counts as not running. A service that is only activatable counts
// as running, since D-Bus starts it on the first call.
bool UDisksRuns() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected() || bus.interface() == nullptr) return false;
  if (bus.interface()->isServiceRegistered(kService)) return true;
  const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
  return activatable.isValid() && activatable.value().contains(kService);
}

bool UnmountWithUDisks(const MountedFilesystem& mount, QString& reason) {
  QDBusInterface filesystem(kService, UDisksBlockPath(mount.device),
                            QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                            QDBusConnection::systemBus());
  // Writing back the card's cache may take a while on a slow card.
  filesystem.setTimeout(120000);
  const QDBusMessage reply = filesystem.call(QStringLiteral("Unmount"), QVariantMap{});
  if (reply.type() != QDBusMessage::ErrorMessage) return true;
  reason = QStringLiteral("%1 (%2)").arg(QString::fromStdString(mount.mount_point),
                                         reply.errorMessage());
  return false;
}

}  // namespace

QString UDisksBlockPath(const std::string& name) {
  QString path = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");
  // Each byte is tested as unsigned, so every byte of a multi-byte UTF-8 name becomes '_' and two
  // hex digits. For example, '.' becomes "_2e" and "nvme0n1" stays as it is.
  for (const unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
      path += QChar(c);
    } else {
      path += QStringLiteral("_%1").arg(c, 2, 16, QChar('0'));
    }
  }
  return path;
}

bool SystemUnmounter::Unmount(const DeviceUse& use, QString& reason) {
  if (UDisksRuns()) {
    // File systems mounted inside others go first.
    for (auto it = use.mounts.rbegin(); it != use.mounts.rend(); ++it) {
      // The loop stops at the first failure: the mounts already done stay unmounted and the rest
      // stay mounted.
      if (!UnmountWithUDisks(*it, reason)) return false;
    }
    return true;
  }
  try {
    // This is the system-call path, which reports the mount point that failed through
    // UnmountError.
    UnmountWithSystemCall(use);
    return true;
  } catch (const UnmountError& error) {
    reason = QStringLiteral("%1 (%2)").arg(QString::fromStdString(error.mount_point),
                                           SystemReasonText(error.error_number));
    return false;
  }
}

}  // namespace wq
