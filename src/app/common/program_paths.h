#pragma once
// Where the program finds its own files.

#include <QString>

namespace wq {

/// The folder of the program's executable: the manual, ReadMe.txt and,
/// when it can be written, the settings file live there.
QString ProgramFolder();

/// The settings file `wqplay.ini`: beside the executable when that folder is
/// writable, else in the user's configuration folder (created when missing).
QString SettingsFilePath();

/// A settings file of the program named `name`, found as `wqplay.ini` is
/// (the navigator's `wq04play.ini`).
QString ProgramConfigurationFile(const QString& name);

}  // namespace wq
