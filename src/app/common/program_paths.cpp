#include "app/common/program_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace wq {

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString SettingsFilePath() { return ProgramConfigurationFile(QStringLiteral("wqplay.ini")); }

QString ProgramConfigurationFile(const QString& name) {
  const QString beside = QDir(ProgramFolder()).filePath(name);
  if (QFileInfo(ProgramFolder()).isWritable()) return beside;
  // An installed program's folder is read-only for its users; each user
  // keeps the settings in their own configuration folder then.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QDir().mkpath(folder);
  return QDir(folder).filePath(name);
}

}  // namespace wq
