#include "app/player/settings_keys.h"

#include <QDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/common/prompts.h"

#include "core/platform/ini_keys.h"

namespace wq {

namespace {

constexpr const char* kAviSave = "AviSave";

constexpr int kSizePresets = 5;
constexpr int kLayouts = 6;

// Keys of the camera items, in the order of the camera combo's indexes.
constexpr const char* kLayoutItemKeys[kLayouts] = {"N2.Checked",      "Chanel1.Checked",
                                                   "Chanel2.Checked", "Chanel3.Checked",
                                                   "Chanel4.Checked", "QUAD1.Checked"};

}  // namespace

bool SaveSettingsFile(const IniFile& ini, const QString& path, Prompts* prompts) {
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

MainWindowState MainWindowState::Read(const IniFile& ini) {
  MainWindowState s;
  s.has_placement = s.placement.Read(ini, kSection);
  s.time = ini.ReadBool(kSection, "Time1.Checked", s.time);
  s.picture = ini.ReadBool(kSection, "Picture1.Checked", s.picture);
  const int size = ini.ReadInteger(kSection, "cboxSIZE.ItemIndex", s.size_index);
  if (size >= 0 && size < kSizePresets) s.size_index = size;
  const int layout = ini.ReadInteger(kSection, "cboxCANEL.ItemIndex", s.layout_index);
  if (layout >= 0 && layout < kLayouts) s.layout_index = layout;
  s.panel_item1 = ini.ReadBool(kSection, "PanelItem1.Checked", s.panel_item1);
  s.panel_item2 = ini.ReadBool(kSection, "PanelItem2.Checked", s.panel_item2);
  s.counter_view = ini.ReadBool(kSection, "NCount.Checked", s.counter_view);
  s.navigator = ini.ReadBool(kSection, "Navigator1.Checked", s.navigator);
  s.has_rate = ini.Has(kSection, "seRate.Value");
  s.rate = IntKey{kSection, "seRate.Value", s.rate, 1, 99, OutOfRange::Clamp}.Read(ini);
  s.gamma_on = ini.ReadBool(kSection, "cbGamma.Checked", s.gamma_on);
  s.levels = ini.ReadBool(kSection, "cbARU.Checked", s.levels);
  s.black_white = ini.ReadBool(kSection, "CheckBox5.Checked", s.black_white);
  s.flip = ini.ReadBool(kSection, "CheckBox6.Checked", s.flip);
  s.flop = ini.ReadBool(kSection, "CheckBox7.Checked", s.flop);
  for (int i = 0; i < kLayouts; ++i)
    s.layout_items[i] = ini.ReadBool(kSection, kLayoutItemKeys[i], s.layout_items[i]);
  s.pip = ini.ReadBool(kSection, "cbPIP.Checked", s.pip);
  return s;
}

void MainWindowState::Write(IniFile& ini) const {
  placement.Write(ini, kSection);
  ini.WriteBool(kSection, "Time1.Checked", time);
  ini.WriteBool(kSection, "Picture1.Checked", picture);
  ini.WriteInteger(kSection, "cboxSIZE.ItemIndex", size_index);
  ini.WriteInteger(kSection, "cboxCANEL.ItemIndex", layout_index);
  ini.WriteBool(kSection, "PanelItem1.Checked", panel_item1);
  ini.WriteBool(kSection, "PanelItem2.Checked", panel_item2);
  ini.WriteBool(kSection, "NCount.Checked", counter_view);
  ini.WriteBool(kSection, "Navigator1.Checked", navigator);
  ini.WriteInteger(kSection, "seRate.Value", rate);
  ini.WriteBool(kSection, "cbGamma.Checked", gamma_on);
  ini.WriteBool(kSection, "cbARU.Checked", levels);
  ini.WriteBool(kSection, "CheckBox5.Checked", black_white);
  ini.WriteBool(kSection, "CheckBox6.Checked", flip);
  ini.WriteBool(kSection, "CheckBox7.Checked", flop);
  for (int i = 0; i < kLayouts; ++i) ini.WriteBool(kSection, kLayoutItemKeys[i], layout_items[i]);
  ini.WriteBool(kSection, "cbPIP.Checked", pip);
}

}  // namespace wq
