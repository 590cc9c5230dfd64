#pragma once
// Where the program finds its own files. A program run from its build tree
// or from a copied folder keeps everything beside its executable; an
// installed one (`<prefix>/bin/wqplay`) finds its documents in its data
// folder `<prefix>/share/wqplay` and keeps each user's settings in the
// user's configuration folder.

#include <QString>
#include <QStringList>

namespace wq {

/// The folder of the program's executable.
QString ProgramFolder();

/// The data folder of an installed tree whose executables are in
/// `program_folder`: `../share/wqplay` from there.
QString InstalledDataFolder(const QString& program_folder);

/// The path of the program's document `name` (the manual wqplay.pdf,
/// ReadMe.txt): beside the executable when it is there, else in the
/// installed data folder when it is there, else beside the executable.
QString ProgramDocumentPath(const QString& program_folder, const QString& name);

/// True when a file can be made in `folder`. Tried with a file that is
/// removed at once: permission bits say nothing of a read-only mount.
bool CanWriteIn(const QString& folder);

/// Where the settings file `name` lives: beside the executable when that
/// folder can be written and is not an installed tree's, else in
/// `config_folder` (created when missing). An installed program's folder
/// is shared by every user of the machine, whoever could write in it.
QString ConfigurationFilePath(const QString& program_folder, const QString& config_folder,
                              const QString& name);

/// Where the program proposes to save what it exports until the user has
/// chosen a folder: beside the executable when that folder can be written and
/// is not an installed tree's (a build tree or a copied folder), else the
/// user's videos folder when there is one, else `home_folder`.
QString DefaultSaveFolder(const QString& program_folder, const QString& home_folder);

/// The settings file `wqplay.ini` of this program, in the user's
/// configuration folder when it is not beside the executable.
QString SettingsFilePath();

/// A settings file of the program named `name`, found as `wqplay.ini` is
/// (the navigator's `wq04play.ini`).
QString ProgramConfigurationFile(const QString& name);

}  // namespace wq
