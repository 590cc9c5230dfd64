#include "app/common/program_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace wq {

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString SettingsFilePath() {
  const QString beside = QDir(ProgramFolder()).filePath(QStringLiteral("wqplay.ini"));
  if (QFileInfo(ProgramFolder()).isWritable()) return beside;
  // An installed program's folder is read-only for its users; each user
  // keeps the settings in their own configuration folder then.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QDir().mkpath(folder);
  return QDir(folder).filePath(QStringLiteral("wqplay.ini"));
}

}  // namespace wq
