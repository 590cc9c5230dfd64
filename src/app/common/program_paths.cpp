/*
 * Resolves the program's folders by probing the file system rather than by configuration. Whether
 * `../share/wqplay` exists next to the executable's folder decides between an installed and a
 * portable layout. A temporary-file probe decides whether a folder can be written. The settings
 * and save-folder choices combine both tests. ProgramConfigurationFile passes the executable
 * folder and Qt's per-application configuration folder into ConfigurationFilePath.
 */
#include "app/common/program_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace wq {

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString InstalledDataFolder(const QString& program_folder) {
  // cleanPath folds the `..` away, so a program folder `/usr/bin` gives `/usr/share/wqplay`.
  return QDir::cleanPath(QDir(program_folder).filePath(QStringLiteral("../share/wqplay")));
}

QString ProgramDocumentPath(const QString& program_folder, const QString& name) {
  const QString beside = QDir(program_folder).filePath(name);
  if (QFileInfo::exists(beside)) return beside;
  const QString installed = QDir(InstalledDataFolder(program_folder)).filePath(name);
  if (QFileInfo::exists(installed)) return installed;
  // When neither file exists, the path beside the executable is still returned, so callers always
  // get a non-empty path even if nothing is there.
  return beside;
}

bool CanWriteIn(const QString& folder) {
  if (!QFileInfo(folder).isDir()) return false;
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".wqplay-probe-XXXXXX")));
  // Only whether open succeeded is kept; the temporary file is auto-removed when `probe` goes out
  // of scope.
  return probe.open();
}

QString ConfigurationFilePath(const QString& program_folder, const QString& config_folder,
                              const QString& name) {
  const bool installed = QFileInfo(InstalledDataFolder(program_folder)).isDir();
  // An installed tree's folder is never used for settings, even when this user could write in it.
  if (!installed && CanWriteIn(program_folder)) return QDir(program_folder).filePath(name);
  // The folder is made before its path is returned, so the settings file can be created there
  // directly.
  QDir().mkpath(config_folder);
  return QDir(config_folder).filePath(name);
}

QString DefaultSaveFolder(const QString& program_folder, const QString& home_folder) {
  const bool installed = QFileInfo(InstalledDataFolder(program_folder)).isDir();
  if (!installed && CanWriteIn(program_folder)) return program_folder;
  const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
  // The videos folder is skipped when Qt reports none or reports the home folder itself; both
  // cases fall through to home.
  if (!videos.isEmpty() && videos != home_folder && CanWriteIn(videos)) return videos;
  return home_folder;
}

QString SettingsFilePath() { return ProgramConfigurationFile(QStringLiteral("wqplay.ini")); }

QString ProgramConfigurationFile(const QString& name) {
  return ConfigurationFilePath(
      ProgramFolder(), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), name);
}

}  // namespace wq
