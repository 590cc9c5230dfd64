/*
 * Reads the program-wide [AviSave] keys and the GPS track keys into PlayerSettings, writes them
 * back at exit, and saves the whole settings file. A failed save is reported on stderr and also in
 * a message box when prompts are given.
 */
#include "app/player/settings_keys.h"

#include <QDir>
#include <cstdio>

#include "app/common/prompts.h"

namespace wq {

namespace {

constexpr const char* kAviSave = "AviSave";

}  // namespace

bool SaveSettingsFile(const IniFile& ini, const QString& path, Prompts* prompts) {
  // A successful save returns at once. Only a failure builds the message and shows it.
  if (ini.Save(path.toStdString())) return true;
  const QString shown = QDir::toNativeSeparators(path);
  const QString text = QStringLiteral(
                           "Не удалось сохранить настройки в файл %1. Файл остался прежним, "
                           "изменённые настройки не сохранены.")
                           .arg(shown);
  std::fprintf(stderr, "wqplay: %s\n", text.toLocal8Bit().constData());
  if (prompts != nullptr) prompts->Error(nullptr, text);
  return false;
}

PlayerSettings PlayerSettings::Read(const IniFile& ini) {
  PlayerSettings s;
  // Each read passes the field's own initializer as the fallback, so a missing key keeps the
  // default declared in the struct.
  s.un_puck = ini.ReadBool(kAviSave, "UnPuck", s.un_puck);
  s.t_left = ini.ReadInteger(kAviSave, "T_left", s.t_left);
  s.t_top = ini.ReadInteger(kAviSave, "T_top", s.t_top);
  s.pb_show = ini.ReadBool(kAviSave, "PBShow", s.pb_show);
  s.track = ReadTrackSettings(ini);
  return s;
}

void PlayerSettings::WriteExitKeys(IniFile& ini) const {
  ini.WriteBool(kAviSave, "UnPuck", un_puck);
  ini.WriteInteger(kAviSave, "T_left", t_left);
  ini.WriteInteger(kAviSave, "T_top", t_top);
  WriteTrackSettings(ini, track);
  ini.WriteBool(kAviSave, "PBShow", pb_show);
}

}  // namespace wq
